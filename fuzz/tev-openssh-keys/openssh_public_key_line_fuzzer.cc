// Arbitrary text as OpenSSH public-key lines.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ssh/tev-openssh-keys/public_key_doc.h"

// Feeds the whole text to the single-line parser, then each line the document parser yields;
// results are dropped, as only a crash or sanitizer report counts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)tev_openssh_keys::PublicKeyDoc::parse_line(text);
  for (std::string_view line : tev_openssh_keys::PublicKeyDoc::parse(text)) {
    (void)tev_openssh_keys::PublicKeyDoc::parse_line(line);
  }
  return 0;
}
