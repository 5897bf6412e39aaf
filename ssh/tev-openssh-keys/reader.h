// The bounds-checked reader of OpenSSH key formats: u32 big-endian integers
// and strings (a u32 byte count, then the bytes). Every length is checked
// against the remaining bytes before anything is taken; nothing is allocated
// from an unchecked length. Reading past the end fails with "expected more
// data, but nothing found" and leaves the reader empty.
#ifndef TEV_SSH_TEV_OPENSSH_KEYS_READER_H_
#define TEV_SSH_TEV_OPENSSH_KEYS_READER_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "ssh/tev-openssh-keys/cipher.h"
#include "ssh/tev-openssh-keys/de_error.h"
#include "ssh/tev-openssh-keys/keys.h"
#include "ssh/tev-openssh-keys/private_key_doc.h"

namespace tev_openssh_keys::de::reader {

using Bytes = std::span<const std::uint8_t>;

// The document's header: its cipher and key derivation.
struct Header {
  const cipher::Cipher* cipher;  // one of the shared instances
  cipher::Kdf kdf;
};

class Reader {
 public:
  explicit Reader(Bytes input) : input_(input) {}

  bool is_empty() const { return input_.empty(); }
  std::size_t remaining() const { return input_.size(); }

  tev::Result<std::uint32_t, Error> read_u32();
  tev::Result<Bytes, Error> read_bytes(std::size_t n);
  // A length-prefixed string's bytes.
  tev::Result<Bytes, Error> read_string();
  // A string that must be UTF-8 ("invalid utf-8").
  tev::Result<std::string_view, Error> read_str();
  Bytes read_to_end();

  // Magic, cipher name, KDF name and options.
  tev::Result<Header, Error> read_header();
  // KDF name and options.
  tev::Result<cipher::Kdf, Error> read_kdf();
  // The key fields of a private section.
  tev::Result<RsaPrivateKey, Error> read_rsa_private_key();
  tev::Result<Ed25519PrivateKey, Error> read_ed25519_private_key();
  // The fields of a public-key blob.
  tev::Result<PublicKey, Error> read_public_key();

  // A whole private-key document.
  static tev::Result<PrivateKeyDoc, Error> with(Bytes document, cipher::Passphrase passphrase);
  // A whole public-key blob; nothing may follow it ("unexpected remaining data").
  static tev::Result<PublicKey, Error> with(Bytes blob);

 private:
  tev::Result<PrivateKeyDoc, Error> read_private_key_doc(cipher::Passphrase passphrase);
  Error exhausted();

  Bytes input_;
};

}  // namespace tev_openssh_keys::de::reader

#endif  // TEV_SSH_TEV_OPENSSH_KEYS_READER_H_
