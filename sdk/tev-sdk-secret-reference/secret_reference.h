// Secret references: the text that names one secret value in an account.
//
//   tev://<vault>/<item>/[section/]field[?attribute=<attribute-value>]
//
// Each path piece is a title or an id; the optional query picks how the
// field's value is rendered ("attribute=totp" or "attribute=otp": the current
// one-time code; "ssh-format=openssh": an OpenSSH private-key document).
// Pieces may hold ASCII letters, digits, space, "_", "." and "-"; nothing is
// unescaped or trimmed.
#ifndef TEV_SDK_TEV_SDK_SECRET_REFERENCE_SECRET_REFERENCE_H_
#define TEV_SDK_TEV_SDK_SECRET_REFERENCE_SECRET_REFERENCE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-log/loggable.h"

namespace tev_sdk_secret_reference {

inline constexpr std::string_view kSecretReferencePrefix = "tev://";

enum class SecretReferenceAttribute : std::uint8_t { Totp, OpenSshFormat };

struct SecretReference {
  std::string vault;
  std::string item;
  std::optional<std::string> section;  // only in the four-piece form
  std::string field;
  std::optional<SecretReferenceAttribute> attribute;
  friend bool operator==(const SecretReference&, const SecretReference&) = default;
};

// Why a text is not a secret reference; the value is the code `validate` gives.
enum class ParsingError : std::uint8_t {
  MissingPrefix = 0,
  InvalidFormat = 1,
  InvalidQueryKey = 2,
  InvalidQueryValue = 3,
  InvalidCharacter = 4,
};

// The code 0-4 of a parsing error.
constexpr std::uint8_t parsing_error_code(ParsingError error) { return static_cast<std::uint8_t>(error); }
// The fixed display text of a parsing error.
std::string_view parsing_error_display_text(ParsingError error);
// Log form: the message form of the error.
tev_log::FmtResult log_format(tev_log::Formatter& f, ParsingError error);
// Debug form: the kind's name.
tev_log::FmtResult log_debug(tev_log::Formatter& f, ParsingError error);

// The code `validate` gives for a text that parses.
inline constexpr std::uint8_t kValidSecretReferenceCode = 5;

// Reads a secret reference. The query is judged before the path, so a text
// with a bad query reports the query's error even when its path is also bad.
[[nodiscard]] tev::Result<SecretReference, ParsingError> parse(std::string_view text);

// The parsing error's code 0-4, or 5 when `text` is a valid reference.
std::uint8_t validate(std::string_view text);

// True for exactly 26 bytes, each an ASCII digit or lower-case letter: the
// shape of the system's short identifiers.
bool is_valid_uuid(std::string_view text);

}  // namespace tev_sdk_secret_reference

#endif  // TEV_SDK_TEV_SDK_SECRET_REFERENCE_SECRET_REFERENCE_H_
