// What a host asks the password generator for, and its reply.
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_PASSWORD_GENERATION_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_PASSWORD_GENERATION_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"

namespace tev_sdk_core::model::password_generation {

// Numbered as the generator numbers its separator kinds (handed over by position).
enum class SeparatorType : std::uint8_t { Digits, DigitsAndSymbols, Spaces, Hyphens, Underscores, Periods, Commas };
// Numbered as the generator numbers its word lists.
enum class WordListType : std::uint8_t { FullWords, Syllables, ThreeLetters };

std::string_view spelling(SeparatorType type);
std::string_view spelling(WordListType type);

// Read only: {"type": "Memorable"|"Pin"|"Random", "parameters": {...}}.
struct PasswordRecipe {
  struct Memorable {
    SeparatorType separator_type = SeparatorType::Hyphens;  // "separatorType"
    bool capitalize = false;                                 // "capitalize"
    WordListType word_list_type = WordListType::FullWords;   // "wordListType"
    std::uint32_t word_count = 0;                            // "wordCount"
    friend bool operator==(const Memorable&, const Memorable&) = default;
  };
  struct Pin {
    std::uint32_t length = 0;  // "length"
    friend bool operator==(const Pin&, const Pin&) = default;
  };
  struct Random {
    bool include_digits = false;   // "includeDigits"
    bool include_symbols = false;  // "includeSymbols"
    std::uint32_t length = 0;      // "length"
    friend bool operator==(const Random&, const Random&) = default;
  };
  std::variant<Memorable, Pin, Random> recipe;

  // The message of a size outside the bounds of its kind (3-15 words, 4-12
  // digits, 8-100 characters), or none.
  std::optional<std::string> validate_length() const;

  friend bool operator==(const PasswordRecipe&, const PasswordRecipe&) = default;
};

tev::Result<SeparatorType, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<SeparatorType>);
tev::Result<WordListType, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<WordListType>);
tev::Result<PasswordRecipe, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<PasswordRecipe>);

// Written only: {"password": text}.
struct GeneratePasswordResponse {
  tev::SecretString password;
};
void write_json(tev_json::Writer& w, const GeneratePasswordResponse& response);

}  // namespace tev_sdk_core::model::password_generation

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_PASSWORD_GENERATION_H_
