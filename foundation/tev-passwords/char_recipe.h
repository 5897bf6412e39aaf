// The character generator: recipes of allowed characters, required sets and
// a length; uniform generation by rejection; exact entropy.
#ifndef TEV_FOUNDATION_TEV_PASSWORDS_CHAR_RECIPE_H_
#define TEV_FOUNDATION_TEV_PASSWORDS_CHAR_RECIPE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-passwords/big_uint.h"
#include "foundation/tev-passwords/error.h"
#include "foundation/tev-passwords/password.h"

namespace tev_passwords {

// Generation gives up after this many rejected attempts.
inline constexpr int kMaxAttempts = 200;
// Recipes with more required sets are refused.
inline constexpr std::size_t kMaxRequiredSets = 8;

// A finished recipe; generation only reads it, from any number of threads.
// What depends only on the recipe (its exact entropy, the checks made before
// drawing, the required sets of each allowed character) is worked out once,
// when the recipe is made.
class BuiltCharRecipe final : public PasswordGenerator {
 public:
  BuiltCharRecipe(std::u32string allowed, std::vector<std::u32string> required, std::uint64_t length,
                  password::TokenKind token_kind);

  const std::u32string& allowed() const { return allowed_; }
  const std::vector<std::u32string>& required() const { return required_; }
  std::uint64_t length() const { return length_; }
  password::TokenKind token_kind() const { return token_kind_; }

  // A password of `length` characters drawn uniformly from the allowed list,
  // holding a character of every required set and not a common password.
  [[nodiscard]] tev::Result<password::Password, Error> generate(random::RandomSource& source) const override;
  using PasswordGenerator::generate;
  // log2 of the number of passwords the recipe can give.
  [[nodiscard]] tev::Result<float, Error> entropy() const override;
  // Share of uniform draws that meet every required set.
  [[nodiscard]] tev::Result<float, Error> success_probability() const;
  // Every check generation makes before drawing, without drawing; gives the
  // entropy when they all pass.
  [[nodiscard]] tev::Result<float, Error> check_generatable() const;

 private:
  // 2^min(0, bits - the entropy without required sets), at most 1.
  float probability_of(float bits) const;
  tev::Result<float, Error> compute_entropy() const;
  tev::Result<float, Error> compute_generatable() const;

  std::u32string allowed_;
  std::vector<std::u32string> required_;
  std::uint64_t length_;
  password::TokenKind token_kind_;
  tev::Result<float, Error> entropy_;
  tev::Result<float, Error> generatable_;
  // Bit j set: allowed_[i] belongs to required set j.
  std::vector<std::uint32_t> masks_;
};

class CharRecipeBuilder {
 public:
  // A length of 0 fails with EmptyLength.
  [[nodiscard]] static tev::Result<CharRecipeBuilder, Error> create(std::uint64_t length);

  // Characters are given as UTF-8 texts or as scalar values.
  CharRecipeBuilder& allow(std::string_view characters);
  CharRecipeBuilder& allow(std::u32string_view characters);
  // Appends one required set.
  CharRecipeBuilder& require(std::string_view characters);
  CharRecipeBuilder& require(std::u32string_view characters);
  // These characters are removed from every other set when building.
  CharRecipeBuilder& exclude(std::string_view characters);
  CharRecipeBuilder& token_kind(password::TokenKind kind);

  // Required sets lose excluded characters, are ordered smallest first (ties
  // in order of addition), keep only characters no earlier set holds, and
  // empty ones are dropped; required characters are always allowed.
  BuiltCharRecipe build() const;

 private:
  explicit CharRecipeBuilder(std::uint64_t length) : length_(length) {}

  std::uint64_t length_;
  std::u32string allowed_;   // in order of addition, repeats kept (sorted when building)
  std::u32string excluded_;  // sorted, distinct
  std::vector<std::u32string> required_;  // each sorted, distinct
  password::TokenKind token_kind_ = password::TokenKind::Text;
};

// The number of passwords of `length` characters over `allowed` together
// with the required sets that hold at least one character of every required
// set. Fails with MaxRequiredSetsExceeded beyond 8 sets and with Entropy for
// lengths beyond kMaxPasswordLength.
[[nodiscard]] tev::Result<BigUint, Error> count_possible_passwords(std::u32string_view allowed,
                                                                   const std::vector<std::u32string>& required,
                                                                   std::uint64_t length);

}  // namespace tev_passwords

#endif  // TEV_FOUNDATION_TEV_PASSWORDS_CHAR_RECIPE_H_
