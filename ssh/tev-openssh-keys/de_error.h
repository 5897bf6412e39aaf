// tev_openssh_keys::de::Error: the failure of the OpenSSH key readers.
// Log form: the kind's name and its payload ("InvalidData(bad padding)",
// "UnsupportedCipher(foo)"). The payload of UnsupportedCipher and
// UnsupportedKeyType is the name found in the input, never key material.
#ifndef TEV_SSH_TEV_OPENSSH_KEYS_DE_ERROR_H_
#define TEV_SSH_TEV_OPENSSH_KEYS_DE_ERROR_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/tev-log/loggable.h"
#include "ssh/tev-openssh-keys/cipher_error.h"

namespace tev_openssh_keys::de {

class [[nodiscard]] Error {
 public:
  enum class Kind : std::uint8_t { InvalidData, UnsupportedCipher, UnsupportedKeyType, Decrypting };

  // `message` is a fixed text.
  static Error invalid_data(std::string_view message) { return Error(Kind::InvalidData, std::string(message)); }
  static Error unsupported_cipher(std::string_view name) { return Error(Kind::UnsupportedCipher, std::string(name)); }
  static Error unsupported_key_type(std::string_view name) {
    return Error(Kind::UnsupportedKeyType, std::string(name));
  }
  static Error decrypting() { return Error(Kind::Decrypting, {}); }
  // Kind by kind: InvalidData keeps its message, Decrypting stays Decrypting.
  // Encrypting and NotImplemented come only from encryption, which no reader
  // calls; they read as Decrypting.
  static Error from_cipher(const cipher::Error& e);

  Kind kind() const { return kind_; }
  // The message of InvalidData, or the name carried by the Unsupported kinds.
  const std::string& text() const { return text_; }

  friend bool operator==(const Error&, const Error&) = default;

 private:
  Error(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
  Kind kind_;
  std::string text_;
};

std::string_view kind_name(Error::Kind kind);
tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& e);

}  // namespace tev_openssh_keys::de

#endif  // TEV_SSH_TEV_OPENSSH_KEYS_DE_ERROR_H_
