// Strength scores and levels of passwords, from an entropy or a score, and
// the strength score of an existing password.
#ifndef TEV_FOUNDATION_TEV_PASSWORDS_PASSWORD_STRENGTH_H_
#define TEV_FOUNDATION_TEV_PASSWORDS_PASSWORD_STRENGTH_H_

#include <cstdint>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-passwords/error.h"

namespace tev_password_strength {

struct PasswordStrengthInput {
  enum class Kind : std::uint8_t { Entropy, Score };
  Kind kind;
  float entropy = 0;       // bits, for Kind::Entropy
  std::uint32_t score = 0;  // for Kind::Score

  static PasswordStrengthInput from_entropy(float bits) { return {Kind::Entropy, bits, 0}; }
  static PasswordStrengthInput from_score(std::uint32_t score) { return {Kind::Score, 0, score}; }
};

struct PasswordStrength {
  std::uint32_t score = 0;  // 0 to 100 from an entropy
  std::uint8_t level = 0;   // 0 to 7

  static PasswordStrength from_input(const PasswordStrengthInput& input);
  // The colour of the level: "" for level 0, else "#RRGGBB".
  std::string_view color() const;
};

// The colour of a level ("" for 0 and for levels above 7).
std::string_view level_color(std::uint8_t level);

}  // namespace tev_password_strength

namespace tev_strength_estimate {

// The score (1 to 100) of a base-10 logarithm of guesses; a negative or
// non-number logarithm fails with Error::Entropy.
[[nodiscard]] tev::Result<float, tev_passwords::Error> score_from_guesses(float log10_guesses);

// The score of an existing password, from the guess-based estimator with no
// user inputs.
[[nodiscard]] tev::Result<float, tev_passwords::Error> strength_for_password(std::string_view password);

// The estimator's base-10 logarithm of guesses for a password.
float log10_guesses(std::string_view password);

}  // namespace tev_strength_estimate

#endif  // TEV_FOUNDATION_TEV_PASSWORDS_PASSWORD_STRENGTH_H_
