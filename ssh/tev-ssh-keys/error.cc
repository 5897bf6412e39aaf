#include "ssh/tev-ssh-keys/error.h"

namespace tev_ssh_keys {
namespace {

constexpr std::string_view kNames[] = {
    "InvalidKey",     "PublicKeyProvided", "MultiplePemDocuments", "UnsupportedKeyFormat",
    "UnsupportedKeyType", "UnsupportedCipher", "Decrypting",       "Encrypting",
    "RsaKeyTooLarge", "RsaKeyTooSmall",    "RsaKeyRejected",
};

bool has_payload(Error::Kind kind) {
  return kind == Error::Kind::InvalidKey || kind == Error::Kind::UnsupportedKeyFormat ||
         kind == Error::Kind::UnsupportedKeyType || kind == Error::Kind::UnsupportedCipher;
}

}  // namespace

std::string_view kind_name(Error::Kind kind) { return kNames[static_cast<std::size_t>(kind)]; }

Error Error::from_de(const tev_openssh_keys::de::Error& e) {
  using K = tev_openssh_keys::de::Error::Kind;
  switch (e.kind()) {
    case K::InvalidData:
      return invalid_key(e.text());
    case K::UnsupportedCipher:
      return unsupported_cipher(e.text());
    case K::UnsupportedKeyType:
      return unsupported_key_type(e.text());
    case K::Decrypting:
      break;
  }
  return decrypting();
}

Error Error::from_se(const tev_openssh_keys::se::Error& e) {
  if (e.kind() == tev_openssh_keys::se::Error::Kind::InvalidData) return invalid_key(e.message());
  return encrypting();
}

Error Error::from_key_rejected(const tev_primitives::KeyRejected& e) {
  const std::string_view text = e.description();
  if (text == "TooLarge") return plain(Kind::RsaKeyTooLarge);
  if (text == "TooSmall") return plain(Kind::RsaKeyTooSmall);
  return plain(Kind::RsaKeyRejected);
}

tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& e) {
  if (has_payload(e.kind())) return tev_log::write_tuple_variant(f, kind_name(e.kind()), e.text());
  return tev_log::write_unit_variant(f, kind_name(e.kind()));
}

}  // namespace tev_ssh_keys
