#include "ssh/tev-ssh-keys/key_format.h"

#include "foundation/tev-base/white_space.h"
#include "ssh/tev-openssh-keys/public_key_doc.h"

namespace tev_ssh_keys::private_key {
namespace {

// The error for a text without a readable block.
Error no_block_error(std::string_view text) {
  for (std::string_view line : tev_openssh_keys::PublicKeyDoc::parse(text)) {
    line = tev::trim_white_space(line);
    if (line.empty() || line.front() == '#') continue;
    if (tev_openssh_keys::PublicKeyDoc::parse_line(line).has_value()) {
      return Error::plain(Error::Kind::PublicKeyProvided);
    }
    break;
  }
  return Error::invalid_key("invalid private key");
}

}  // namespace

tev::Result<KeyFormat, Error> PrivateKeyPem::key_format(const tev_pem::Pem& pem) {
  const std::string_view label = pem.label;
  if (label == "OPENSSH PRIVATE KEY") return KeyFormat::open_ssh();
  if (label == "PRIVATE KEY") return KeyFormat::pkcs8(false);
  if (label == "ENCRYPTED PRIVATE KEY") return KeyFormat::pkcs8(true);
  if (label == "ED25519 PRIVATE KEY") return KeyFormat::pkcs1(Pkcs1KeyType::Ed25519);
  if (label == "RSA PRIVATE KEY") return KeyFormat::pkcs1(Pkcs1KeyType::Rsa);
  if (label == "EC PRIVATE KEY") return KeyFormat::pkcs1(Pkcs1KeyType::Ec);
  if (label == "DSA PRIVATE KEY") return KeyFormat::pkcs1(Pkcs1KeyType::Dsa);
  if (label == "PUBLIC KEY" || label == "SSH2 PUBLIC KEY") return tev::Err(Error::plain(Error::Kind::PublicKeyProvided));
  return tev::Err(Error::unsupported_key_format(label));
}

tev::Result<ParsedPem, Error> PrivateKeyPem::parse_ssh_private_key(std::string_view text) {
  auto split = tev_pem::preamble(text);
  if (!split) return tev::Err(no_block_error(text));
  auto parsed = tev_pem::pem(split->rest);
  if (!parsed) return tev::Err(no_block_error(text));
  if (parsed->rest.find("-----BEGIN ") != std::string_view::npos) {
    return tev::Err(Error::plain(Error::Kind::MultiplePemDocuments));
  }
  TEV_ASSIGN_OR_RETURN(KeyFormat format, key_format(parsed->pem));
  return ParsedPem{std::move(parsed->pem), format};
}

}  // namespace tev_ssh_keys::private_key
