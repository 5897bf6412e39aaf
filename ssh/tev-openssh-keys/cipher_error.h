// tev_openssh_keys::cipher::Error: the failure of a key cipher or of the key
// derivation. Log form: the kind's name, with the fixed message of
// InvalidData in parentheses ("InvalidData(Invalid IV)"). No key byte or
// passphrase ever reaches it.
#ifndef TEV_SSH_TEV_OPENSSH_KEYS_CIPHER_ERROR_H_
#define TEV_SSH_TEV_OPENSSH_KEYS_CIPHER_ERROR_H_

#include <cstdint>
#include <string_view>

#include "foundation/tev-log/loggable.h"

namespace tev_openssh_keys::cipher {

class [[nodiscard]] Error {
 public:
  enum class Kind : std::uint8_t { InvalidData, Decrypting, Encrypting, NotImplemented };

  // `message` is a fixed text.
  static constexpr Error invalid_data(std::string_view message) { return Error(Kind::InvalidData, message); }
  static constexpr Error decrypting() { return Error(Kind::Decrypting, {}); }
  static constexpr Error encrypting() { return Error(Kind::Encrypting, {}); }
  static constexpr Error not_implemented() { return Error(Kind::NotImplemented, {}); }

  constexpr Kind kind() const { return kind_; }
  // The message of InvalidData; empty for the other kinds.
  constexpr std::string_view message() const { return message_; }

  friend constexpr bool operator==(const Error&, const Error&) = default;

 private:
  constexpr Error(Kind kind, std::string_view message) : kind_(kind), message_(message) {}
  Kind kind_;
  std::string_view message_;
};

std::string_view kind_name(Error::Kind kind);
tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& e);

}  // namespace tev_openssh_keys::cipher

#endif  // TEV_SSH_TEV_OPENSSH_KEYS_CIPHER_ERROR_H_
