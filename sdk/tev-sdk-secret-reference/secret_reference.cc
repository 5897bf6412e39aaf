/*
 * Turns reference text into its parts or into one error, the first that the order of checks meets:
 * prefix, number of "?", query, path characters, number of path pieces. `parse` does the work by
 * cutting the text at "?" and the path at "/", while `parse_query` cuts the query at "=". The
 * pieces are views into the caller's text until `parse` copies them into the strings of the
 * result. `validate` runs the same parse and keeps just its code, so the two can't disagree. No
 * state is shared between calls.
 */
#include "sdk/tev-sdk-secret-reference/secret_reference.h"

#include <vector>

namespace tev_sdk_secret_reference {
namespace internal {

// Letters, digits, space, "_", "." and "-"; every other byte (all of UTF-8's
// multi-byte sequences included) is refused.
bool is_allowed_character(char c) {
  // The ranges are compared directly, so the answer does not hang on the locale, and a byte above
  // 127 falls outside them whether `char` is signed or not.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
         c == '_' || c == '.' || c == '-';
}

bool all_allowed(std::string_view text) {
  for (const char c : text)
    if (!is_allowed_character(c)) return false;
  return true;
}

// The pieces of `text` between the separators; always at least one piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
  // Empty pieces are kept: "a//c" cut at "/" gives "a" (start 0, at 1), "" (start 2, at 2) and "c"
  // (start 3, none found).
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    // After a trailing separator `start` equals the size of the text; `find` then finds nothing
    // and `substr` gives the last, empty piece.
    start = at + 1;
  }
}

tev::Result<SecretReferenceAttribute, ParsingError> parse_query(std::string_view query) {
  const std::vector<std::string_view> pieces = split(query, '=');
  // Characters come before the count and the key. As "&" is refused here, a second parameter can't
  // be added: "attribute=totp&x=1" is InvalidFormat.
  for (const std::string_view piece : pieces)
    if (!all_allowed(piece)) return tev::Err(ParsingError::InvalidFormat);
  // An empty query is one piece and "a=b=c" is three; both stop here.
  if (pieces.size() != 2) return tev::Err(ParsingError::InvalidFormat);
  const std::string_view key = pieces[0];
  const std::string_view value = pieces[1];
  if (key == "ssh-format") {
    if (value == "openssh") return SecretReferenceAttribute::OpenSshFormat;
    return tev::Err(ParsingError::InvalidQueryValue);
  }
  if (key == "attribute") {
    if (value == "totp" || value == "otp") return SecretReferenceAttribute::Totp;
    return tev::Err(ParsingError::InvalidQueryValue);
  }
  return tev::Err(ParsingError::InvalidQueryKey);
}

}  // namespace internal

std::string_view parsing_error_display_text(ParsingError error) {
  switch (error) {
    case ParsingError::MissingPrefix:
      return "secret reference is not prefixed with \"tev://\"";
    case ParsingError::InvalidFormat:
      return "secret reference has invalid format - must be "
             "\"tev://<vault>/<item>/[section/]field[?attribute=<attribute-value>]\"";
    case ParsingError::InvalidQueryKey:
      return "secret reference has invalid query parameter key";
    case ParsingError::InvalidQueryValue:
      return "secret reference has invalid query parameter value}";
    case ParsingError::InvalidCharacter:
      // Leaves the switch for the return below it, so that every path through the function returns
      // a text.
      break;
  }
  return "invalid character in secret reference: secret references must only contain "
         "alphanumeric, _, . or - characters";
}

tev_log::FmtResult log_format(tev_log::Formatter& f, ParsingError error) {
  // The message form differs from the display text in one place: the
  // query-value text has no closing brace.
  if (error == ParsingError::InvalidQueryValue)
    return f.write_str("secret reference has invalid query parameter value");
  return f.write_str(parsing_error_display_text(error));
}

tev_log::FmtResult log_debug(tev_log::Formatter& f, ParsingError error) {
  switch (error) {
    case ParsingError::MissingPrefix: return f.write_str("MissingPrefix");
    case ParsingError::InvalidFormat: return f.write_str("InvalidFormat");
    case ParsingError::InvalidQueryKey: return f.write_str("InvalidQueryKey");
    case ParsingError::InvalidQueryValue: return f.write_str("InvalidQueryValue");
    case ParsingError::InvalidCharacter: break;
  }
  return f.write_str("InvalidCharacter");
}

tev::Result<SecretReference, ParsingError> parse(std::string_view text) {
  if (!text.starts_with(kSecretReferencePrefix)) return tev::Err(ParsingError::MissingPrefix);
  const std::string_view rest = text.substr(kSecretReferencePrefix.size());

  const std::vector<std::string_view> parts = internal::split(rest, '?');
  // A second "?" is reported as a bad character, before the query is read.
  if (parts.size() > 2) return tev::Err(ParsingError::InvalidCharacter);
  std::optional<SecretReferenceAttribute> attribute;
  if (parts.size() == 2) {
    TEV_ASSIGN_OR_RETURN(attribute, internal::parse_query(parts[1]));
  }

  const std::vector<std::string_view> pieces = internal::split(parts[0], '/');
  // Runs before the count below, so five pieces with a "!" in one give InvalidCharacter, not
  // InvalidFormat.
  for (const std::string_view piece : pieces)
    if (!internal::all_allowed(piece)) return tev::Err(ParsingError::InvalidCharacter);

  SecretReference reference;
  reference.attribute = attribute;
  // Empty pieces count: "a/b/" is the three-piece form with an empty field, and "a/b/c/" is the
  // four-piece form with section "c" and an empty field.
  if (pieces.size() == 3) {
    reference.vault = std::string(pieces[0]);
    reference.item = std::string(pieces[1]);
    reference.field = std::string(pieces[2]);
  } else if (pieces.size() == 4) {
    reference.vault = std::string(pieces[0]);
    reference.item = std::string(pieces[1]);
    reference.section = std::string(pieces[2]);
    reference.field = std::string(pieces[3]);
  } else {
    return tev::Err(ParsingError::InvalidFormat);
  }
  return reference;
}

std::uint8_t validate(std::string_view text) {
  const auto parsed = parse(text);
  return parsed ? kValidSecretReferenceCode : parsing_error_code(parsed.error());
}

bool is_valid_uuid(std::string_view text) {
  if (text.size() != 26) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

}  // namespace tev_sdk_secret_reference
