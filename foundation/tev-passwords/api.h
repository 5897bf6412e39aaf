// The entry point of password generation: a request naming a generator
// kind and its options, and the response with the password, its tokens,
// entropy and strength rating.
#ifndef TEV_FOUNDATION_TEV_PASSWORDS_API_H_
#define TEV_FOUNDATION_TEV_PASSWORDS_API_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-passwords/char_recipe.h"
#include "foundation/tev-passwords/error.h"
#include "foundation/tev-passwords/memorable.h"
#include "foundation/tev-passwords/password.h"
#include "foundation/tev-passwords/random.h"

namespace tev_passwords::api {

enum class GeneratorKind : std::uint8_t { Random, Memorable, Pin, PasswordRules };

// Separator codes of memorable requests.
inline constexpr std::uint8_t kSeparatorDigits = 0;
inline constexpr std::uint8_t kSeparatorDigitsAndSymbols = 1;
inline constexpr std::uint8_t kSeparatorSpace = 2;
inline constexpr std::uint8_t kSeparatorHyphen = 3;
inline constexpr std::uint8_t kSeparatorUnderscore = 4;
inline constexpr std::uint8_t kSeparatorPeriod = 5;
inline constexpr std::uint8_t kSeparatorComma = 6;
inline constexpr std::uint8_t kSeparatorNone = 7;
// Word-list types of memorable requests (3 is full words as well).
inline constexpr std::uint8_t kWordListFullWords = 0;
inline constexpr std::uint8_t kWordListSyllables = 1;
inline constexpr std::uint8_t kWordListThreeLetters = 2;

struct GeneratePasswordRequest {
  GeneratorKind kind = GeneratorKind::Random;
  std::uint32_t length = 0;        // characters (random, PIN) or words (memorable)
  bool include_digits = false;     // random: require a digit
  bool include_symbols = false;    // random: require one of "!@.-_*"
  bool capitalize = false;         // memorable: one random word in upper case
  std::uint8_t word_list_type = kWordListFullWords;
  std::uint8_t language = 9;       // memorable full words: language index (see word_lists.h)
  std::uint8_t separator_code = kSeparatorNone;
  std::optional<std::string> rules;  // password rules: the rules text
};

// A token of the response, owning its text.
struct GeneratedPasswordToken {
  password::TokenKind kind = password::TokenKind::Text;
  tev::SecretString text;

  static GeneratedPasswordToken from_token(const password::Token& token) {
    return GeneratedPasswordToken{token.kind, token.text.clone()};
  }
};

struct GeneratePasswordResponse {
  tev::SecretString password;  // the token texts joined
  std::vector<GeneratedPasswordToken> tokens;
  std::string strength_color;  // "" or "#RRGGBB"
  float entropy = 0;           // bits
  float strength = 0;          // the strength score (an integer 0 to 100)

  static GeneratePasswordResponse from_password(const password::Password& password);
};

// The recipes a request stands for.
[[nodiscard]] tev::Result<WordListRecipe, Error> to_word_list_recipe(const GeneratePasswordRequest& request);
[[nodiscard]] tev::Result<BuiltCharRecipe, Error> to_char_recipe(const GeneratePasswordRequest& request);

// Generates the password the request asks for.
[[nodiscard]] tev::Result<GeneratePasswordResponse, Error> to_password(const GeneratePasswordRequest& request,
                                                                       random::RandomSource& source);
[[nodiscard]] tev::Result<GeneratePasswordResponse, Error> to_password(const GeneratePasswordRequest& request);
// Only the generated text: the same draws and errors as to_password, without
// the tokens and strength around it.
[[nodiscard]] tev::Result<tev::SecretString, Error> to_password_text(const GeneratePasswordRequest& request,
                                                                    random::RandomSource& source);

// Password-rules requests without a maximum length get this many characters.
inline constexpr std::uint32_t kDefaultRulesLength = 20;

}  // namespace tev_passwords::api

#endif  // TEV_FOUNDATION_TEV_PASSWORDS_API_H_
