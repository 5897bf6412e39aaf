#include "model/tev-item-share-validation/share_recipient.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/tev-log/panic.h"
#include "model/tev-item-share-validation/recipient_patterns.h"
#include "model/tev-item-share-validation/recipient_patterns_internal.h"

namespace tev_item_share_validation {
namespace {

using tev_vq_types::item_share::AllowedRecipientType;
using tev_vq_types::item_share::Recipient;

constexpr AllowedRecipientType E = AllowedRecipientType::Email;
constexpr AllowedRecipientType D = AllowedRecipientType::Domain;
constexpr AllowedRecipientType U = AllowedRecipientType::Unknown;

struct Case {
  std::string text;
  std::vector<AllowedRecipientType> allowed;
  std::optional<Recipient> expected;  // none: refused
};

std::string repeat(std::string_view part, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += part;
  return out;
}

TEST(ModelShareRecipients, ConvertsOrRefusesEachText) {
  const std::vector<Case> cases = {
      // Trimmed and lower-cased.
      {" \t Alice.O'Neil+Tag@Example.COM \n", {E}, Recipient::email("alice.o'neil+tag@example.com")},
      {"\u3000BOB@EXAMPLE.ORG\u2003", {E, D}, Recipient::email("bob@example.org")},
      // Unicode word characters in the local part.
      {"\u00c9milie@example.com", {E}, Recipient::email("\u00e9milie@example.com")},
      {"\u0663@example.com", {E}, Recipient::email("\u0663@example.com")},
      // Prefixes only with domains allowed, and only one of them.
      {"*@Example.COM", {D}, Recipient::domain("example.com")},
      {"*@example.com", {E}, std::nullopt},
      {"@example.com", {D}, Recipient::domain("example.com")},
      {"@example.com", {E}, std::nullopt},
      {"*@*@example.com", {D}, std::nullopt},
      {"@@example.com", {D}, std::nullopt},
      {"@user@example.com", {E, D}, Recipient::email("user@example.com")},
      // Shortest address, and the length of the last label.
      {"a@b.co", {E}, Recipient::email("a@b.co")},
      {"a@b.c", {E}, std::nullopt},
      {"a@b." + repeat("x", 20), {E}, Recipient::email("a@b." + repeat("x", 20))},
      {"a@b." + repeat("x", 21), {E}, std::nullopt},
      // The domain part must also be a domain.
      {"user@exa_mple.com", {E, D}, std::nullopt},
      {"user@ex\u00e4mple.com", {E, D}, std::nullopt},
      {"user@bad@example.com", {E, D}, std::nullopt},
      {"user.@example.com", {E}, std::nullopt},
      {".user@example.com", {E}, std::nullopt},
      // Each kind needs its own allowance.
      {"user@example.com", {D}, std::nullopt},
      {"example.com", {E}, std::nullopt},
      {"example.com", {D, D, U}, Recipient::domain("example.com")},
      {"user@example.com", {U, E}, Recipient::email("user@example.com")},
      // Last domain labels.
      {"example.123", {D}, Recipient::domain("example.123")},
      {"example.c", {D}, std::nullopt},
      {"a-b.c-d.io", {D}, Recipient::domain("a-b.c-d.io")},
      {"-ab.io", {D}, std::nullopt},
      {"ab-.io", {D}, std::nullopt},
      {"example", {D}, std::nullopt},
      {"exa_mple.com", {D}, std::nullopt},
      // Nothing allowed refuses everything.
      {"user@example.com", {}, std::nullopt},
      {"example.com", {}, std::nullopt},
      {"", {E, D}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto result = to_item_share_recipient(c.text, c.allowed);
    if (c.expected.has_value()) {
      ASSERT_TRUE(result.has_value());
      EXPECT_EQ(result.value(), *c.expected);
    } else {
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error(), ToItemShareRecipientError{});
    }
  }
}

TEST(ModelShareRecipients, EmailLengthBoundsAreInBytes) {
  // 6 to 255 bytes pass; a two-byte letter counts twice.
  EXPECT_TRUE(is_valid_email("a@b.co"));
  EXPECT_TRUE(is_valid_email("\u00e9@b.co"));
  const std::string local_255 = repeat("a", 255 - std::string("@b.co").size()) + "@b.co";
  ASSERT_EQ(local_255.size(), 255u);
  EXPECT_TRUE(is_valid_email(local_255));
  EXPECT_FALSE(is_valid_email("a" + local_255));
  // Blanks count towards the length but not towards the split.
  EXPECT_FALSE(is_valid_email(" a@b.co"));
}

TEST(ModelShareRecipients, PatternsMatchTheWholeText) {
  EXPECT_FALSE(is_valid_email("user@example.com\n"));
  EXPECT_FALSE(is_valid_email("\nuser@example.com"));
  EXPECT_FALSE(is_valid_domain("example.com\n"));
  EXPECT_FALSE(is_valid_domain("example.com "));
  EXPECT_TRUE(is_valid_domain("EXAMPLE.Com"));
  // Any decimal digit counts as a digit in a domain.
  EXPECT_TRUE(is_valid_domain("\u0663\u0664.com"));
  EXPECT_FALSE(is_valid_domain(""));
}

TEST(ModelShareRecipients, DomainsAreCappedInLength) {
  const std::string at_cap = repeat("a.", (kMaxDomainBytes - 2) / 2) + "co";
  ASSERT_EQ(at_cap.size(), kMaxDomainBytes);
  EXPECT_TRUE(is_valid_domain(at_cap));
  EXPECT_FALSE(is_valid_domain("a" + at_cap));
  // A long text of the pattern's worst shape is refused rather than matched.
  EXPECT_FALSE(is_valid_domain(repeat("a-", 100'000) + "!"));
  EXPECT_FALSE(to_item_share_recipient(repeat("a-", 50'000), std::vector{D}).has_value());
}

// A pattern that does not compile fails the call through the panic path
// instead of ending the process.
TEST(ModelShareRecipients, PatternThatDoesNotCompilePanics) {
  try {
    delete internal::compile_pattern(u"([a-z]");
    ADD_FAILURE() << "no panic";
  } catch (const tev_log::Panic& panic) {
    EXPECT_EQ(panic.message(), "recipient pattern does not compile: U_REGEX_MISMATCHED_PAREN");
  }
  const icu::RegexPattern* compiled = internal::compile_pattern(u"[a-z]+");
  ASSERT_NE(compiled, nullptr);
  delete compiled;
}

TEST(ModelShareRecipients, ErrorLogsItsName) {
  EXPECT_EQ(display_text(ToItemShareRecipientError{}), "ToItemShareRecipientError");
}

}  // namespace
}  // namespace tev_item_share_validation
