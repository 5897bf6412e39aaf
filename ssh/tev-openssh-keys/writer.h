// The OpenSSH writers: public-key blobs and lines, and the "openssh-key-v1"
// private-key document, plain or encrypted with AES-256-GCM under
// bcrypt-pbkdf. The writer appends to one growing wiping buffer.
#ifndef TEV_SSH_TEV_OPENSSH_KEYS_WRITER_H_
#define TEV_SSH_TEV_OPENSSH_KEYS_WRITER_H_

#include <cstdint>
#include <span>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-log/loggable.h"
#include "ssh/tev-openssh-keys/keys.h"
#include "ssh/tev-openssh-keys/private_key_doc.h"

namespace tev_openssh_keys::se {

// The writers' failure. Log form: "InvalidData(<message>)", "UnsupportedKdf",
// "Encrypting".
class [[nodiscard]] Error {
 public:
  enum class Kind : std::uint8_t { InvalidData, UnsupportedKdf, Encrypting };
  // `message` is a fixed text.
  static Error invalid_data(std::string_view message) { return Error(Kind::InvalidData, message); }
  static Error encrypting() { return Error(Kind::Encrypting, {}); }
  Kind kind() const { return kind_; }
  std::string_view message() const { return message_; }
  friend bool operator==(const Error&, const Error&) = default;

 private:
  Error(Kind kind, std::string_view message) : kind_(kind), message_(message) {}
  Kind kind_;
  std::string_view message_;
};
tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& e);

inline constexpr std::size_t kSaltLen = 16;

class Writer {
 public:
  std::span<const std::uint8_t> bytes() const { return out_.span(); }
  tev::SecretBytes take() && { return std::move(out_); }

  void write_u32(std::uint32_t value);
  void write_raw(std::span<const std::uint8_t> bytes) { out_.append(bytes); }
  // A u32 length and the bytes; longer than 4294967295 bytes: "failed to
  // convert usize to a u32".
  tev::Result<void, Error> write_string(std::span<const std::uint8_t> bytes);
  tev::Result<void, Error> write_str(std::string_view text);
  // The stored big-endian bytes as a string, a 0x00 put in front when the
  // first byte has its high bit set; leading zeros are kept.
  tev::Result<void, Error> write_mpint(std::span<const std::uint8_t> bytes);

  // The blob: "ssh-ed25519" and the key, or "ssh-rsa", e and n.
  tev::Result<void, Error> write_public_key(const PublicKey& key);
  // The blob as a string.
  tev::Result<void, Error> write_encoded_public_key(const PublicKey& key);
  // n, e, d, iqmp, p, q as mpints.
  tev::Result<void, Error> write_rsa_private_key(const RsaPrivateKey& key);
  // The public key, then the seed followed by the public key.
  tev::Result<void, Error> write_ed25519_private_key(const Ed25519PrivateKey& key);

  // The whole unencrypted document ("none", "none", no KDF options).
  tev::Result<void, Error> write_private_key(const PrivateKeyDoc& doc, std::uint32_t check_int);
  // The whole document encrypted with "aes256-gcm@openssh.com" under bcrypt
  // with `salt` and 32 rounds; the tag follows the private section.
  tev::Result<void, Error> write_private_key(const PrivateKeyDoc& doc, std::uint32_t check_int,
                                             std::span<const std::uint8_t> passphrase,
                                             std::span<const std::uint8_t, kSaltLen> salt);

 private:
  // The private section padded to a multiple of `block`.
  tev::Result<tev::SecretBytes, Error> private_section(const PrivateKeyDoc& doc, std::uint32_t check_int,
                                                       std::size_t block);

  tev::SecretBytes out_;
};

}  // namespace tev_openssh_keys::se

#endif  // TEV_SSH_TEV_OPENSSH_KEYS_WRITER_H_
