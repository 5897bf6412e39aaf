// The memorable generator: random words of a word list joined by separators,
// with one word optionally in upper case.
#ifndef TEV_FOUNDATION_TEV_PASSWORDS_MEMORABLE_H_
#define TEV_FOUNDATION_TEV_PASSWORDS_MEMORABLE_H_

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/tev-passwords/char_recipe.h"
#include "foundation/tev-passwords/password.h"
#include "foundation/tev-passwords/word_lists.h"

namespace tev_passwords::separator {

// Separators made one random character each by the character generator.
enum class FunctionKind : std::uint8_t {
  Digits,            // 2, 3, 4, 6, 7, 8, 9
  DigitsAndSymbols,  // 0-9 and "!@.-_*", at least one of each among all separators
};

// The character recipe of `count` separators of a kind.
[[nodiscard]] tev::Result<BuiltCharRecipe, Error> function_recipe(FunctionKind kind, std::uint64_t count);

// `count` separators of a kind, and their entropy.
[[nodiscard]] tev::Result<std::pair<std::vector<password::Token>, float>, Error> invoke(
    FunctionKind kind, std::uint64_t count, random::RandomSource& source);

class Separator {
 public:
  static Separator fixed(std::string text) { return Separator(std::move(text)); }
  static Separator function(FunctionKind kind) { return Separator(kind); }

  const std::variant<std::string, FunctionKind>& kind() const { return kind_; }
  const std::vector<password::Token>& tokens() const { return tokens_; }
  std::vector<password::Token>& tokens() { return tokens_; }
  float entropy() const { return entropy_; }

  // A copy with `count` separators made: a fixed text gives `count` copies
  // (none when empty) and no entropy; a function kind draws them.
  [[nodiscard]] tev::Result<Separator, Error> build(std::uint64_t count, random::RandomSource& source) const;
  // The entropy that build(count) reports, without drawing.
  [[nodiscard]] tev::Result<float, Error> entropy_for(std::uint64_t count) const;

 private:
  explicit Separator(std::variant<std::string, FunctionKind> kind) : kind_(std::move(kind)) {}

  std::variant<std::string, FunctionKind> kind_;
  std::vector<password::Token> tokens_;
  float entropy_ = 0;
};

}  // namespace tev_passwords::separator

namespace tev_passwords {

enum class Capitalization : std::uint8_t { None, RandomWord };

class WordListRecipe final : public PasswordGenerator {
 public:
  // `word_list` must outlive the recipe (the built-in lists live for the process).
  WordListRecipe(separator::Separator separator, const WordList& word_list, std::uint64_t word_count,
                 Capitalization capitalization)
      : separator_(std::move(separator)),
        word_list_(&word_list),
        word_count_(word_count),
        capitalization_(capitalization) {}

  [[nodiscard]] tev::Result<password::Password, Error> generate(random::RandomSource& source) const override;
  using PasswordGenerator::generate;
  // The text of generate(source) alone: the same draws and the same errors,
  // without the tokens (no separator copies, one buffer).
  [[nodiscard]] tev::Result<tev::SecretString, Error> generate_text(random::RandomSource& source) const;
  [[nodiscard]] tev::Result<float, Error> entropy() const override;

  const separator::Separator& separator() const { return separator_; }
  const WordList& word_list() const { return *word_list_; }
  std::uint64_t word_count() const { return word_count_; }
  Capitalization capitalization() const { return capitalization_; }

 private:
  static constexpr std::size_t kLongestWordGuess = 10;  // room made per word in generate_text
  separator::Separator separator_;
  const WordList* word_list_;
  std::uint64_t word_count_;
  Capitalization capitalization_;
};

}  // namespace tev_passwords

#endif  // TEV_FOUNDATION_TEV_PASSWORDS_MEMORABLE_H_
