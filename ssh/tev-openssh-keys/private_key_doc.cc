/*
 * Hands document parsing to Reader and maps keys to their public half and type name.
 */
#include "ssh/tev-openssh-keys/private_key_doc.h"

#include "ssh/tev-openssh-keys/reader.h"

namespace tev_openssh_keys {

tev::Result<PrivateKeyDoc, de::Error> PrivateKeyDoc::parse(std::span<const std::uint8_t> document,
                                                           std::optional<std::span<const std::uint8_t>> passphrase) {
  return de::reader::Reader::with(document, passphrase);
}

PublicKey public_key_of(const PrivateKey& key) {
  if (const auto* rsa = std::get_if<RsaPrivateKey>(&key)) {
    // Copies only n and e, in the field order of RsaPublicKey; the private parts stay in their
    // secret buffers.
    return RsaPublicKey{{rsa->n.span().begin(), rsa->n.span().end()}, {rsa->e.span().begin(), rsa->e.span().end()}};
  }
  return Ed25519PublicKey{std::get<Ed25519PrivateKey>(key).public_key};
}

// The names must equal those Reader accepts, because parse_line compares them with the line's
// type.
std::string_view key_type_name(const PublicKey& key) {
  return std::holds_alternative<Ed25519PublicKey>(key) ? "ssh-ed25519" : "ssh-rsa";
}

}  // namespace tev_openssh_keys
