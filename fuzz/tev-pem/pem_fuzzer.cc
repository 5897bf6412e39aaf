// Arbitrary text through the PEM grammar: the preamble split and one block.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ssh/tev-pem/pem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)tev_pem::pem(text);
  if (auto split = tev_pem::preamble(text)) {
    if (split->preamble.size() + split->rest.size() != text.size()) __builtin_trap();
    if (auto parsed = tev_pem::pem(split->rest)) {
      if (parsed->rest.size() > split->rest.size()) __builtin_trap();
    }
  }
  return 0;
}
