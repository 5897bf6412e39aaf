/*
 * Table-driven tests of the parser, its error codes and texts, and the short-id check. Each table
 * row pairs an input with its full expected outcome, and the loop under the table runs the row
 * through the functions under test. The two parsing tables also put each text through `validate`,
 * which ties its code to the result of `parse`. Rows with two faults in one text pin the order in
 * which the checks run, so a change to that order in the parser shows up here.
 */
#include "sdk/tev-sdk-secret-reference/secret_reference.h"

#include <gtest/gtest.h>

#include <string>

namespace tev_sdk_secret_reference {
namespace {

using Attr = SecretReferenceAttribute;

// Builds an expected value. The initializer goes by the order of the members in SecretReference,
// and as several of them are strings, a reordering there could still compile and put titles in the
// wrong places.
SecretReference ref(std::string vault, std::string item, std::optional<std::string> section,
                    std::string field, std::optional<Attr> attribute = std::nullopt) {
  return SecretReference{std::move(vault), std::move(item), std::move(section), std::move(field),
                         attribute};
}

TEST(SecretReference, ValidTextsParseIntoTheirPieces) {
  struct Case {
    std::string text;
    SecretReference expected;
  };
  const Case cases[] = {
      {"tev://Private/Login/password", ref("Private", "Login", std::nullopt, "password")},
      {"tev://Private/Login/Web Form/password", ref("Private", "Login", "Web Form", "password")},
      {"tev://a/b/c/", ref("a", "b", "c", "")},
      {"tev:///b/c", ref("", "b", std::nullopt, "c")},
      {"tev://a//c", ref("a", "", std::nullopt, "c")},
      {"tev://a/b/", ref("a", "b", std::nullopt, "")},
      {"tev://a /b/c ", ref("a ", "b", std::nullopt, "c ")},
      {"tev://A-z_0.9/item/field", ref("A-z_0.9", "item", std::nullopt, "field")},
      {"tev://a/b/c?attribute=totp", ref("a", "b", std::nullopt, "c", Attr::Totp)},
      {"tev://a/b/c?attribute=otp", ref("a", "b", std::nullopt, "c", Attr::Totp)},
      {"tev://a/b/s/c?ssh-format=openssh", ref("a", "b", "s", "c", Attr::OpenSshFormat)},
  };
  for (const auto& c : cases) {
    // Names the row's text in a failure message, since the assertions are the same lines for each
    // row.
    SCOPED_TRACE(c.text);
    const auto parsed = parse(c.text);
    // Must be an ASSERT, because the next check dereferences the result. The streamed error is
    // evaluated only when the assertion fails, so it is not read from a successful parse.
    ASSERT_TRUE(parsed.has_value()) << static_cast<int>(parsed.error());
    EXPECT_EQ(*parsed, c.expected);
    EXPECT_EQ(validate(c.text), kValidSecretReferenceCode);
  }
}

TEST(SecretReference, InvalidTextsGiveTheirCode) {
  struct Case {
    // An owning string with its own length, which lets one row carry a zero byte.
    std::string text;
    ParsingError expected;
  };
  const Case cases[] = {
      // The prefix is matched byte for byte.
      {"TEV://a/b/c", ParsingError::MissingPrefix},
      {" tev://a/b/c", ParsingError::MissingPrefix},
      {"tev:/", ParsingError::MissingPrefix},
      {"", ParsingError::MissingPrefix},
      {"tev:/a/b/c", ParsingError::MissingPrefix},
      // Three or four path pieces.
      {"tev://", ParsingError::InvalidFormat},
      {"tev://a/b", ParsingError::InvalidFormat},
      {"tev://a/b/c/d/e", ParsingError::InvalidFormat},
      {"tev://a/b/c/d/", ParsingError::InvalidFormat},
      // Query: one key, one value.
      {"tev://a/b/c?", ParsingError::InvalidFormat},
      {"tev://a/b/c?attribute", ParsingError::InvalidFormat},
      {"tev://a/b/c?attribute=totp=1", ParsingError::InvalidFormat},
      {"tev://a/b/c?attribute=to/tp", ParsingError::InvalidFormat},
      {"tev://a/b/c?attribute=t\xc3\xb6tp", ParsingError::InvalidFormat},
      {"tev://a/b/c?attribute=TOTP", ParsingError::InvalidQueryValue},
      {"tev://a/b/c?attribute=", ParsingError::InvalidQueryValue},
      {"tev://a/b/c?ssh-format=OpenSSH", ParsingError::InvalidQueryValue},
      {"tev://a/b/c?ssh-format=totp", ParsingError::InvalidQueryValue},
      {"tev://a/b/c?Attribute=totp", ParsingError::InvalidQueryKey},
      {"tev://a/b/c?=totp", ParsingError::InvalidQueryKey},
      {"tev://a/b/c?otp=totp", ParsingError::InvalidQueryKey},
      // Characters of the path, and a second "?".
      {"tev://a/b/c??attribute=totp", ParsingError::InvalidCharacter},
      {"tev://a/b?c?d", ParsingError::InvalidCharacter},
      {"tev://a=b/c/d", ParsingError::InvalidCharacter},
      {"tev://Caf\xc3\xa9/b/c", ParsingError::InvalidCharacter},
      {"tev://a/b/c%20d", ParsingError::InvalidCharacter},
      {"tev://a/b/c\td", ParsingError::InvalidCharacter},
      {"tev://a/b/\xff", ParsingError::InvalidCharacter},
      {std::string("tev://a/b/c\0", 12), ParsingError::InvalidCharacter},
      // A bad character is found before the number of pieces is judged.
      {"tev://a/b/c/d/e!", ParsingError::InvalidCharacter},
      // The query is judged before the path.
      {"tev://a/b/c/d/e?foo=bar", ParsingError::InvalidQueryKey},
      {"tev://Caf\xc3\xa9?attribute=TOTP", ParsingError::InvalidQueryValue},
      {"tev://a?attribute", ParsingError::InvalidFormat},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = parse(c.text);
    // Stops the test if the text parsed, since the error read below exists only on failure.
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error(), c.expected);
    EXPECT_EQ(validate(c.text), parsing_error_code(c.expected));
  }
}

TEST(SecretReference, ParsingErrorCodesAndTexts) {
  struct Case {
    ParsingError error;
    // Written out as numbers in the table and not taken from the enum, so renumbering ParsingError
    // fails here. Callers of `validate` see these numbers.
    std::uint8_t code;
    std::string_view display;
    std::string_view log_form;
    std::string_view debug;
  };
  // The display and log columns are separate because the two forms differ in one row; the rest
  // hold the same text twice.
  const Case cases[] = {
      {ParsingError::MissingPrefix, 0, "secret reference is not prefixed with \"tev://\"",
       "secret reference is not prefixed with \"tev://\"", "MissingPrefix"},
      {ParsingError::InvalidFormat, 1,
       "secret reference has invalid format - must be "
       "\"tev://<vault>/<item>/[section/]field[?attribute=<attribute-value>]\"",
       "secret reference has invalid format - must be "
       "\"tev://<vault>/<item>/[section/]field[?attribute=<attribute-value>]\"",
       "InvalidFormat"},
      {ParsingError::InvalidQueryKey, 2, "secret reference has invalid query parameter key",
       "secret reference has invalid query parameter key", "InvalidQueryKey"},
      // The display text ends with a brace; the message form has none.
      {ParsingError::InvalidQueryValue, 3, "secret reference has invalid query parameter value}",
       "secret reference has invalid query parameter value", "InvalidQueryValue"},
      {ParsingError::InvalidCharacter, 4,
       "invalid character in secret reference: secret references must only contain alphanumeric, _, "
       ". or - characters",
       "invalid character in secret reference: secret references must only contain alphanumeric, _, "
       ". or - characters",
       "InvalidCharacter"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.debug);
    EXPECT_EQ(parsing_error_code(c.error), c.code);
    EXPECT_EQ(parsing_error_display_text(c.error), c.display);
    EXPECT_EQ(tev_log::to_log_string(c.error), c.log_form);
    // Declared inside the loop so that each row starts from an empty string and the comparison
    // sees one name only.
    std::string debug;
    tev_log::StringFormatter f(debug);
    EXPECT_TRUE(log_debug(f, c.error).ok());
    EXPECT_EQ(debug, c.debug);
  }
}

TEST(SecretReference, IsValidUuid) {
  struct Case {
    std::string text;
    bool valid;
  };
  // Most refused rows are 26 bytes long, so the characters decide and not the length. The row
  // ending in "\xc3\xa9" is 24 letters plus a two-byte character, which makes 26 bytes but 25
  // characters. The capital stands once at the front and once at the end, to show that both ends
  // are looked at. The rows of 25 and 27 letters or digits test the length from both sides.
  const Case cases[] = {
      {"abcdefghijklmnopqrstuvwxyz", true},
      {"0123456789abcdefghijklmnop", true},
      {"aaaaaaaaaaaaaaaaaaaaaaaaa1", true},  // the Base32 alphabet is not enforced
      {"abcdefghijklmnopqrstuvwxy", false},
      {"abcdefghijklmnopqrstuvwxyz0", false},
      {"Abcdefghijklmnopqrstuvwxyz", false},
      {"abcdefghijklmnopqrstuvwxyZ", false},
      {"abcdefghijklm-opqrstuvwxyz", false},
      {"abcdefghijklm opqrstuvwxyz", false},
      {"abcdefghijklmnopqrstuvwx\xc3\xa9", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_uuid(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace tev_sdk_secret_reference
