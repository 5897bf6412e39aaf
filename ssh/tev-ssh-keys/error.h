// tev_ssh_keys::Error: the failure of reading or writing an SSH key.
//
// Log form: the kind's name, with its payload in parentheses for the kinds
// that carry one ("InvalidKey(invalid utf-8)", "UnsupportedKeyFormat(EC
// PRIVATE KEY)"). Payloads are fixed messages or names found in the input
// (labels, algorithm identifiers, cipher names), never key material. Callers
// replace these errors by their own before a host sees them.
#ifndef TEV_SSH_TEV_SSH_KEYS_ERROR_H_
#define TEV_SSH_TEV_SSH_KEYS_ERROR_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/tev-primitives/error.h"
#include "foundation/tev-log/loggable.h"
#include "ssh/tev-openssh-keys/de_error.h"
#include "ssh/tev-openssh-keys/writer.h"

namespace tev_ssh_keys {

class [[nodiscard]] Error {
 public:
  enum class Kind : std::uint8_t {
    InvalidKey,
    PublicKeyProvided,
    MultiplePemDocuments,
    UnsupportedKeyFormat,
    UnsupportedKeyType,
    UnsupportedCipher,
    Decrypting,
    Encrypting,
    RsaKeyTooLarge,
    RsaKeyTooSmall,
    RsaKeyRejected,
  };

  // `message` is a fixed text.
  static Error invalid_key(std::string_view message) { return Error(Kind::InvalidKey, std::string(message)); }
  static Error unsupported_key_format(std::string_view label) {
    return Error(Kind::UnsupportedKeyFormat, std::string(label));
  }
  static Error unsupported_key_type(std::string_view text) {
    return Error(Kind::UnsupportedKeyType, std::string(text));
  }
  static Error unsupported_cipher(std::string_view text) { return Error(Kind::UnsupportedCipher, std::string(text)); }
  // A kind without payload.
  static Error plain(Kind kind) { return Error(kind, {}); }
  static Error decrypting() { return plain(Kind::Decrypting); }
  static Error encrypting() { return plain(Kind::Encrypting); }

  // Kind by kind: InvalidData becomes InvalidKey with its message; the
  // Unsupported kinds keep their names; Decrypting stays Decrypting.
  static Error from_de(const tev_openssh_keys::de::Error& e);
  // The writer's errors: InvalidData becomes InvalidKey with its message,
  // Encrypting (and UnsupportedKdf, which no writer makes) Encrypting.
  static Error from_se(const tev_openssh_keys::se::Error& e);
  // By the rejection's text: "TooLarge", "TooSmall", anything else RsaKeyRejected.
  static Error from_key_rejected(const tev_primitives::KeyRejected& e);

  Kind kind() const { return kind_; }
  // The message or name of the kinds that carry one; empty otherwise.
  const std::string& text() const { return text_; }

  friend bool operator==(const Error&, const Error&) = default;

 private:
  Error(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
  Kind kind_;
  std::string text_;
};

std::string_view kind_name(Error::Kind kind);
tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& e);

}  // namespace tev_ssh_keys

#endif  // TEV_SSH_TEV_SSH_KEYS_ERROR_H_
