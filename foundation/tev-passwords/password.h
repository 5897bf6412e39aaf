// The records every generator produces: tokens and passwords, and the
// interface of the generators.
#ifndef TEV_FOUNDATION_TEV_PASSWORDS_PASSWORD_H_
#define TEV_FOUNDATION_TEV_PASSWORDS_PASSWORD_H_

#include <cstdint>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-passwords/error.h"
#include "foundation/tev-passwords/random.h"

namespace tev_passwords::password {

enum class TokenKind : std::uint8_t { Text, Separator };

// One piece of a generated password: a character or word, or a separator.
struct Token {
  TokenKind kind = TokenKind::Text;
  tev::SecretString text;

  Token clone() const { return Token{kind, text.clone()}; }
};

struct Password {
  std::vector<Token> tokens;  // in order
  float entropy = 0;          // bits

  // The token texts joined in order.
  tev::SecretString text() const;
};

}  // namespace tev_passwords::password

namespace tev_passwords {

// What every generator offers.
class PasswordGenerator {
 public:
  virtual ~PasswordGenerator() = default;
  [[nodiscard]] virtual tev::Result<password::Password, Error> generate(random::RandomSource& source) const = 0;
  [[nodiscard]] tev::Result<password::Password, Error> generate() const {
    return generate(random::os_random_source());
  }
  [[nodiscard]] virtual tev::Result<float, Error> entropy() const = 0;
};

// Passwords longer than this (characters, or words) are refused with
// Error::Entropy: counting them exactly would take unbounded time and memory.
inline constexpr std::uint64_t kMaxPasswordLength = 1024;

}  // namespace tev_passwords

#endif  // TEV_FOUNDATION_TEV_PASSWORDS_PASSWORD_H_
