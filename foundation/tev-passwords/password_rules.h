// Reading password-rule texts in the language of the HTML passwordrules
// attribute: "required: upper; required: digit, [-_]; allowed: lower;
// minlength: 12; maxlength: 20; max-consecutive: 2".
//
// Rules are separated by semicolons; each is a case-insensitive name, a
// colon and a value; white space around names, values and separators is
// ignored, and empty rules are skipped. "required" and "allowed" take
// comma-separated character classes: upper, lower, digit, special,
// ascii-printable, unicode (names case-insensitive), or a custom class of
// listed ASCII-printable characters in brackets ("[-_.]"; a "]" right after
// the opening bracket is a listed character). The lengths take decimal
// numbers up to 2^32 - 1; repeated minlength rules keep the largest value,
// repeated maxlength and max-consecutive rules the smallest.
#ifndef TEV_FOUNDATION_TEV_PASSWORDS_PASSWORD_RULES_H_
#define TEV_FOUNDATION_TEV_PASSWORDS_PASSWORD_RULES_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/tev-base/result.h"

namespace tev_passwords::password_rules {

struct CharacterClass {
  enum class Kind : std::uint8_t { Upper, Lower, Digit, Special, AsciiPrintable, Unicode, Custom };
  Kind kind = Kind::AsciiPrintable;
  std::string custom;  // the listed characters of Kind::Custom, in order, without repeats

  // The class's characters: upper A-Z, lower a-z, digit 0-9, special the
  // space and the 32 ASCII punctuation characters, ascii-printable and
  // unicode U+0020 to U+007E, custom its listed characters.
  std::string characters() const;

  friend bool operator==(const CharacterClass&, const CharacterClass&) = default;
};

struct PasswordRules {
  std::vector<CharacterClass> allowed;
  std::vector<std::vector<CharacterClass>> required;  // each group: one required set
  std::optional<std::uint32_t> min_length;
  std::optional<std::uint32_t> max_length;
  std::optional<std::uint32_t> max_consecutive;
};

// Why a text was refused: the byte offset where reading stopped, and a fixed reason.
struct ParseError {
  std::size_t offset = 0;
  std::string_view reason;
};

// Reads a rules text. With `supply_default`, rules without allowed or
// required classes allow the ascii-printable class.
[[nodiscard]] tev::Result<PasswordRules, ParseError> parse_password_rules(std::string_view text, bool supply_default);

}  // namespace tev_passwords::password_rules

#endif  // TEV_FOUNDATION_TEV_PASSWORDS_PASSWORD_RULES_H_
