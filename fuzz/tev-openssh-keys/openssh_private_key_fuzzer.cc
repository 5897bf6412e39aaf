// Arbitrary bytes as an OpenSSH private-key document, read without and with
// a passphrase. Documents asking for more than 16 bcrypt rounds are read
// without passphrase only, so that one input cannot take seconds; the reader
// itself caps nothing.
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

#include "ssh/tev-openssh-keys/private_key_doc.h"
#include "ssh/tev-openssh-keys/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  (void)tev_openssh_keys::PrivateKeyDoc::parse(bytes, std::nullopt);
  tev_openssh_keys::de::reader::Reader header_reader(bytes);
  auto header = header_reader.read_header();
  if (header.has_value()) {
    const auto* bcrypt = std::get_if<tev_openssh_keys::cipher::Kdf::Bcrypt>(&header->kdf.value());
    if (bcrypt != nullptr && bcrypt->rounds > 16) return 0;
  }
  static constexpr std::uint8_t kPassphrase[] = {'p', 'w'};
  (void)tev_openssh_keys::PrivateKeyDoc::parse(bytes, std::span<const std::uint8_t>(kPassphrase));
  return 0;
}
