/*
 * Tests address parsing from the text of each error up to JSON records. RuleTable pins down which
 * rule wins for a given address, and failure_of reduces each result to its error so that accepted
 * and refused texts share one table. Later tests look at byte limits, trimming and the stored
 * form, then call the normaliser and the domain check directly, since some of their input cannot
 * arrive through from_str. The JSON tests show that a refused address surfaces with its sentence
 * as the reader's message.
 */
#include "foundation/tev-email-address/user_email.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/tev-email-address/vq_email_validation.h"

namespace tev_email_address {

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in the enum's own
// namespace, outside the unnamed one; failures then show the variant name instead of a raw number.
void PrintTo(UserEmailParseError e, std::ostream* os) { *os << variant_name(e); }

namespace {

using E = UserEmailParseError;

std::optional<E> failure_of(std::string_view text) {
  auto r = UserEmail::from_str(text);
  if (r.has_value()) return std::nullopt;
  return r.error();
}

TEST(UserEmailParseError, DisplayTextsAndNames) {
  struct Case {
    E error;
    std::string_view name, text;
  };
  const Case cases[] = {
      {E::AddressMissing, "AddressMissing", "The address was zero-length."},
      {E::StringTooShort, "StringTooShort", "The address was too short."},
      {E::StringTooLong, "StringTooLong", "The address was too long."},
      {E::MalformedAtSign, "MalformedAtSign", "The address did not have exactly one @ sign."},
      {E::MailboxMissing, "MailboxMissing", "The address was missing a mailbox part."},
      {E::MailboxContainsInvalidCharacters, "MailboxContainsInvalidCharacters",
       "The mailbox part contains invalid characters."},
      {E::DomainMissing, "DomainMissing", "The address was missing a domain part."},
      {E::DomainTooShort, "DomainTooShort", "The domain part was too short."},
      {E::DomainHasTooFewParts, "DomainHasTooFewParts", "The domain part had too few dot-separated parts."},
      {E::DomainPartMissing, "DomainPartMissing", "The address had a zero-length dot-separated domain part."},
      {E::DomainPartContainsInvalidCharacters, "DomainPartContainsInvalidCharacters",
       "The address had a dot-separated domain part containing invalid characters."},
      {E::DomainTLDMissing, "DomainTLDMissing", "The address had a zero-length TLD."},
      {E::DomainTLDTooShort, "DomainTLDTooShort", "The domain TLD was too short."},
      {E::DomainTLDTooLong, "DomainTLDTooLong", "The domain TLD was too long."},
      {E::DomainTLDContainsInvalidCharacters, "DomainTLDContainsInvalidCharacters",
       "The domain TLD contained invalid characters."},
  };
  // A new variant without a row here stops the build, provided the count is raised with it.
  static_assert(std::size(cases) == kUserEmailParseErrorCount);
  for (const auto& c : cases) {
    EXPECT_EQ(display_text(c.error), c.text);
    EXPECT_EQ(tev_log::to_log_string(c.error), c.text);
    EXPECT_EQ(variant_name(c.error), c.name);
  }
}

// The rules in order; the first failing one decides.
TEST(UserEmail, RuleTable) {
  const std::string tld24(24, 'c'), tld25(25, 'c');
  struct Case {
    std::string text;
    std::optional<E> want;  // nullopt: accepted
  };
  const Case cases[] = {
      {"", E::AddressMissing},
      {" \t\n\xc2\xa0 ", E::AddressMissing},  // white space only, not StringTooShort
      {"a@b.c", E::StringTooShort},            // 5 bytes: length before the TLD rule
      {"a@b.cd", std::nullopt},                // 6 bytes
      {"\xc3\xa9@b.c", E::MailboxContainsInvalidCharacters},  // 6 bytes: é counts two
      {"abcdef", E::MalformedAtSign},
      {"@bc.de", E::MailboxMissing},
      {".a@bc.de", E::MailboxContainsInvalidCharacters},
      {"a.@bc.de", E::MailboxContainsInvalidCharacters},
      {"a..b@bc.de", std::nullopt},
      {"'+_@bc.de", std::nullopt},
      {"a b@bc.de", E::MailboxContainsInvalidCharacters},
      {"j\xc3\xb6rg@bc.de", E::MailboxContainsInvalidCharacters},
      {"\xef\xbc\xa1@bc.de", E::MailboxContainsInvalidCharacters},  // full-width A
      {"a(b@bc.de", E::MailboxContainsInvalidCharacters},
      {"abcde@", E::DomainMissing},
      {"abcd@b.c", E::DomainTooShort},
      {"abc@bcde", E::DomainHasTooFewParts},
      {"abc@bcd.", E::DomainTLDMissing},
      {"abc@bcd.e", E::DomainTLDTooShort},
      {"abc@b.c.d", E::DomainTLDTooShort},
      {"a@b." + tld25, E::DomainTLDTooLong},
      {"a@b." + tld24, std::nullopt},
      {"abc@bc.123", E::DomainTLDContainsInvalidCharacters},
      {"abc@bc.c-1", std::nullopt},
      {"abc@bc.-1", std::nullopt},
      {"abc@bc.1-", std::nullopt},
      {"abc@bc.d_e", E::DomainTLDContainsInvalidCharacters},
      {"abc@bc.d@e", E::DomainTLDContainsInvalidCharacters},  // a second "@" in the TLD
      {"abc@b@c.de", E::DomainPartContainsInvalidCharacters},  // a second "@" in a label
      {"abc@.bc.de", E::DomainPartMissing},
      {"abc@.bcde", E::DomainPartMissing},  // TLD checked before the empty first part
      {"abc@.b", E::DomainTooShort},  // the domain length comes first
      {"abc@b..de", E::DomainPartMissing},
      {"abc@-bc.de", E::DomainPartContainsInvalidCharacters},
      {"abc@bc-.de", E::DomainPartContainsInvalidCharacters},
      {"abc@_b-c_.de", std::nullopt},
      {"abc@b_c-d.de", std::nullopt},
      {"abc@b c.de", E::DomainPartContainsInvalidCharacters},
      {"abc@b.-x.de", E::DomainPartContainsInvalidCharacters},  // labels in order
      {"abc@-x..de", E::DomainPartContainsInvalidCharacters},   // first label decides
      {"abc@x..-y.de", E::DomainPartMissing},
      {"abc@bc.d\xc3\xa9", E::DomainTLDContainsInvalidCharacters},
      {"a b@", E::StringTooShort},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(failure_of(c.text), c.want);
  }
}

TEST(UserEmail, LengthLimitsCountBytes) {
  // 255 bytes: mailbox + "@" + domain.
  const std::string domain = std::string(240, 'd') + ".com";  // 244 bytes
  // 10 + 1 + 244 makes 255, the longest accepted; one more letter gives 256. The 240-byte label
  // passes, so no separate limit on label length applies at that size.
  const std::string ok = std::string(10, 'm') + "@" + domain;
  ASSERT_EQ(ok.size(), 255u);
  EXPECT_EQ(failure_of(ok), std::nullopt);
  EXPECT_EQ(failure_of("m" + ok), E::StringTooLong);
  // Trimmed white space does not count.
  EXPECT_EQ(failure_of("  " + ok + "\t "), std::nullopt);
}

TEST(UserEmail, NormalisedFormIsTrimmedAndLowerCase) {
  struct Case {
    std::string_view text, want;
  };
  // The second literal is split before BOB because B is a hex digit and would be taken into the
  // \x83 escape. The dot, plus sign and apostrophe of the first address survive: nothing is
  // stripped from inside the mailbox.
  const Case cases[] = {
      {"  Alice.O'Neil+Tag@Example.COM\t\xc2\xa0", "alice.o'neil+tag@example.com"},
      {"\xe2\x80\x83" "BOB@B.CD\xe3\x80\x80", "bob@b.cd"},  // em space, ideographic space
      {"\n\r\vx_Y@Z-1.Io\x0b", "x_y@z-1.io"},
  };
  for (const auto& c : cases) {
    auto r = UserEmail::from_str(c.text);
    ASSERT_TRUE(r.has_value()) << c.text;
    EXPECT_EQ(r.value().as_str(), c.want);
    EXPECT_EQ(tev_log::to_log_string(r.value()), c.want);
    auto owned = UserEmail::try_from(std::string(c.text));
    ASSERT_TRUE(owned.has_value());
    EXPECT_EQ(owned.value(), r.value());
  }
  // White space inside is not trimmed and fails.
  EXPECT_EQ(failure_of(" ab c@de.fg "), E::MailboxContainsInvalidCharacters);
}

TEST(UserEmail, InvalidUtf8IsRefusedNotTrimmed) {
  // The stray byte ends the backward trim at once and stays in the TLD, where it is an invalid
  // character.
  EXPECT_EQ(failure_of("abc@de.fg\xff"), E::DomainTLDContainsInvalidCharacters);
  EXPECT_EQ(failure_of("\xe2\x80" "abc@de.fg"), E::MailboxContainsInvalidCharacters);
  // One byte is left after trimming, not none, so the result is StringTooShort and not
  // AddressMissing.
  EXPECT_EQ(failure_of("\xff"), E::StringTooShort);
}

TEST(EmailNormalisation, IcuDecompositionAndLowerCasing) {
  // Not reachable through validation (non-ASCII is refused first), but the
  // normalisation step itself is NFKD plus full lower-casing.
  EXPECT_EQ(internal::normalise("\xef\xbc\xa1"), "a");                  // full-width A
  EXPECT_EQ(internal::normalise("\xc3\x89"), "e\xcc\x81");              // É -> e + combining acute
  // The ligature comes apart because of the compatibility mapping; canonical decomposition alone
  // would keep it whole.
  EXPECT_EQ(internal::normalise("\xef\xac\x81"), "fi");                 // ligature fi
  EXPECT_EQ(internal::normalise("ABC"), "abc");
}

TEST(EmailValidation, ValidateDomainAlone) {
  using vq_email_validation::validate_domain;
  EXPECT_TRUE(validate_domain("ab.cd").has_value());
  EXPECT_EQ(validate_domain("").error(), E::DomainMissing);
  // "a.b" has 3 bytes and fails on length; "abcd" has 4, so it gets past that and fails for want
  // of a dot.
  EXPECT_EQ(validate_domain("a.b").error(), E::DomainTooShort);
  EXPECT_EQ(validate_domain("abcd").error(), E::DomainHasTooFewParts);
}

TEST(UserEmailJson, ReadsAndRefusesWithTheRuleText) {
  auto ok = tev_json::from_text<UserEmail>("\" Ann@Example.ORG \"");
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(ok.value().as_str(), "ann@example.org");
  EXPECT_EQ(tev_json::to_json_string(ok.value()).value(), "\"ann@example.org\"");

  auto short_domain = tev_json::from_text<UserEmail>("\"abcd@b.c\"");
  ASSERT_FALSE(short_domain.has_value());
  EXPECT_EQ(short_domain.error().message(), "The domain part was too short.");
  // The JSON is well formed and the address is what was refused, so the error counts as one of
  // data.
  EXPECT_TRUE(short_domain.error().is_data());

  // A number fails when the string is read, before an address rule is reached.
  auto number = tev_json::from_text<UserEmail>("5");
  ASSERT_FALSE(number.has_value());
  EXPECT_EQ(number.error().message(), "invalid type: integer `5`, expected a string");
}

// A record with an address field fails as a whole, placed where the value is.
struct UserPreview {
  UserEmail email;
};
// p starts with the empty placeholder address; a failed read returns the error through TEV_TRY, so
// that placeholder does not reach the caller.
tev::Result<UserPreview, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<UserPreview>) {
  UserPreview p;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"UserPreview"}, tev_json::field("email", p.email)));
  return p;
}

TEST(UserEmailJson, InsideARecord) {
  auto ok = tev_json::from_text<UserPreview>("{\"email\":\"Bo@Ex.io\"}");
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(ok.value().email.as_str(), "bo@ex.io");
  // "exam" is long enough at 4 bytes, so the missing dot decides.
  auto bad = tev_json::from_text<UserPreview>("{\"email\":\"bob@exam\"}");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().message(), "The domain part had too few dot-separated parts.");
  EXPECT_TRUE(bad.error().placed());
}

}  // namespace
}  // namespace tev_email_address
