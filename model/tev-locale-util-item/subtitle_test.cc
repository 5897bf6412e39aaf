#include "model/tev-locale-util-item/subtitle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/tev-time/date_time.h"
#include "foundation/tev-time/day_month_year.h"
#include "testing/tev-testing/subprocess.h"

namespace tev_locale_util::item {
namespace {

using tev_model_item::Item;
using tev_model_item::LoginField;
using tev_model_item::SectionField;
using tev_model_item::SectionFieldValue;
using tev_model_item::SsoLoginProvider;
using tev_vq_schema::categories::Category;
using tev_vq_schema::categories::CategoryKind;

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
constexpr std::uint64_t kTiB = std::uint64_t{1} << 40;

// An item made in memory, built up by chained calls.
struct Built {
  Item item;

  explicit Built(Category category, std::string ainfo = "") {
    item.metadata.category = std::move(category);
    item.overview.subtitle = std::move(ainfo);
  }
  Built&& field(std::string id, SectionFieldValue value) && {
    if (item.details.sections.empty()) item.details.sections.push_back(tev_model_item::Section::create("s", ""));
    item.details.sections.back().fields.push_back(SectionField::create(std::move(id), "", value));
    return std::move(*this);
  }
  Built&& section() && {
    item.details.sections.push_back(
        tev_model_item::Section::create("s" + std::to_string(item.details.sections.size()), ""));
    return std::move(*this);
  }
  Built&& login(std::string value, std::optional<std::string> designation) && {
    LoginField f;
    f.value = std::move(value);
    f.designation = std::move(designation);
    item.details.login_fields.push_back(std::move(f));
    return std::move(*this);
  }
  Built&& notes(std::string text) && {
    item.details.notes = std::move(text);
    return std::move(*this);
  }
  Built&& document(std::uint64_t size) && {
    const std::uint8_t nonce[12] = {};
    item.details.document = tev_model_item::DocumentAttributes{
        .unencrypted_size = size, .nonce = tev_crypto_nonce::DecryptionNonce::try_from(nonce).value()};
    return std::move(*this);
  }
  Built&& shortcut(std::string value) && {
    item.overview.shortcut.emplace();
    item.overview.shortcut->value = std::move(value);
    return std::move(*this);
  }
  Built&& created(std::int64_t seconds) && {
    item.metadata.created_at = seconds;
    return std::move(*this);
  }
};

SectionFieldValue text(std::string t) { return SectionFieldValue::Text{std::move(t)}; }
SectionFieldValue concealed(std::string t) { return SectionFieldValue::Concealed{std::move(t)}; }
SectionFieldValue card(std::string t) { return SectionFieldValue::CreditCardNumber{std::move(t)}; }
SectionFieldValue email(std::string address, bool with_provider) {
  SectionFieldValue::Email e{std::move(address), std::nullopt};
  if (with_provider) e.provider = tev_model_item::EmailProvider{"alias", "account"};
  return e;
}
SectionFieldValue sso(std::optional<std::string> provider) {
  SectionFieldValue::SsoLogin s;
  if (provider) s.login = tev_model_item::SsoLogin{SsoLoginProvider::from_model_string(*provider), std::nullopt};
  return s;
}
SectionFieldValue ssh(std::optional<std::string> fingerprint) {
  SectionFieldValue::SshKey k{"-----BEGIN OPENSSH PRIVATE KEY-----", std::nullopt};
  if (fingerprint) {
    k.metadata.emplace();
    k.metadata->fingerprint = *fingerprint;
  }
  return k;
}
SectionFieldValue date(std::optional<std::int64_t> stored) {
  SectionFieldValue::Date d;
  if (stored) d.date = tev_model_item::DatedValue<std::int64_t>{*stored, std::nullopt};
  return d;
}

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct Case {
  const char* what;
  Item item;
  std::string subtitle;
};

std::vector<Case> cases_without_dates() {
  const std::string a80 = repeat("a", 80);
  const std::string two_byte40 = repeat("\u00e9", 40);
  std::vector<Case> c;
  // Sign-in chain.
  c.push_back({"username", Built(CategoryKind::Login).login("", std::nullopt).login("ann", "username").item, "ann"});
  c.push_back({"only the first username counts",
               Built(CategoryKind::Login).login("", "username").login("bob", "username").item, "\u2014"});
  c.push_back({"e-mail with provider after an empty username",
               Built(CategoryKind::Login)
                   .login("", "username")
                   .field("e1", email("plain@example.com", false))
                   .field("e2", email("alias@example.com", true))
                   .item,
               "alias@example.com"});
  c.push_back({"e-mail with provider and an empty address",
               Built(CategoryKind::Login).field("e", email("", true)).field("g", sso("google")).item, ""});
  c.push_back({"providers, duplicates dropped",
               Built(CategoryKind::Login)
                   .field("a", sso("google"))
                   .field("b", sso(std::nullopt))
                   .section()
                   .field("c", sso("apple"))
                   .field("d", sso("google"))
                   .item,
               "Signs in with Google, Apple"});
  c.push_back({"other providers compare by text",
               Built(CategoryKind::Login).field("a", sso("Acme")).field("b", sso("Acme")).field("c", sso("acme")).item,
               "Signs in with Acme, acme"});
  c.push_back({"nothing usable", Built(CategoryKind::Login).field("a", sso(std::nullopt)).item, "\u2014"});
  // Notes.
  c.push_back({"notes of 81 characters", Built(CategoryKind::SecureNote).notes(a80 + "b").item, a80});
  c.push_back({"notes with a leading line feed", Built(CategoryKind::SecureNote).notes("\nsecond").item, ""});
  c.push_back({"notes of 80 then CR LF", Built(CategoryKind::SecureNote).notes(a80 + "\r\nnext").item, a80});
  c.push_back({"40 two-byte characters", Built(CategoryKind::SecureNote).notes(two_byte40 + "\nx").item, two_byte40});
  c.push_back({"no notes", Built(CategoryKind::SecureNote, "old").item, ""});
  // Identities.
  c.push_back({"identity", Built(CategoryKind::Identity).field("firstname", text(" Ann")).field("lastname", text("Lee ")).item,
               "Ann Lee"});
  c.push_back({"identity, last name only", Built(CategoryKind::Identity).field("lastname", text("Lee")).item, "Lee"});
  c.push_back({"identity, no names", Built(CategoryKind::Identity).item, ""});
  c.push_back({"identity, concealed first name",
               Built(CategoryKind::Identity).field("firstname", concealed("Ann")).field("lastname", text("Lee")).item,
               "Lee"});
  // Fields by id: only the first with the id.
  c.push_back({"bank name of another kind first",
               Built(CategoryKind::BankAccount).field("bankName", concealed("x")).field("bankName", text("Bank")).item, ""});
  c.push_back({"bank name", Built(CategoryKind::BankAccount).field("bankName", text("Bank")).item, "Bank"});
  c.push_back({"database host", Built(CategoryKind::Database).field("hostname", text("db.example")).item, "db.example"});
  c.push_back({"driver licence", Built(CategoryKind::DriverLicense).field("number", text("D1")).item, "D1"});
  c.push_back({"e-mail account", Built(CategoryKind::Email).field("pop_username", text("pop")).item, "pop"});
  c.push_back({"membership", Built(CategoryKind::Membership).field("member_name", text("M")).item, "M"});
  c.push_back({"outdoor licence", Built(CategoryKind::OutdoorLicense).field("name", text("O")).item, "O"});
  c.push_back({"passport", Built(CategoryKind::Passport).field("number", text("P")).item, "P"});
  c.push_back({"rewards", Built(CategoryKind::Rewards).field("company_name", text("R")).item, "R"});
  c.push_back({"router", Built(CategoryKind::Router).field("network_name", text("N")).item, "N"});
  c.push_back({"server", Built(CategoryKind::Server).field("username", text("root")).item, "root"});
  c.push_back({"social security", Built(CategoryKind::SocialSecurityNumber).field("name", text("S")).item, "S"});
  c.push_back({"software licence", Built(CategoryKind::SoftwareLicense).field("product_version", text("2.1")).item,
               "2.1"});
  c.push_back({"missing field", Built(CategoryKind::Router, "old").item, ""});
  c.push_back({"API type of any kind", Built(CategoryKind::ApiCredentials).field("type", concealed("bearer")).item,
               "bearer"});
  c.push_back({"API without type", Built(CategoryKind::ApiCredentials, "old").item, ""});
  // Cards and keys.
  c.push_back({"card numbers of 7 and 16",
               Built(CategoryKind::CreditCard)
                   .field("n", text("4111111111111111"))
                   .field("c1", card("4111111"))
                   .field("c2", card("4012888888881881"))
                   .item,
               "4012 **** 1881"});
  c.push_back({"no card number", Built(CategoryKind::CreditCard).field("c1", card("123")).item, ""});
  c.push_back({"key fingerprint",
               Built(CategoryKind::SshKey).field("k1", ssh(std::nullopt)).field("k2", ssh("SHA256:abc\nmore")).item,
               "SHA256:abc"});
  c.push_back({"no key attributes", Built(CategoryKind::SshKey).field("k1", ssh(std::nullopt)).item, ""});
  // Documents.
  const std::pair<std::uint64_t, const char*> sizes[] = {
      {0, "0 bytes"},       {1, "1 byte"},         {1023, "1023 bytes"},          {1024, "1 KB"},
      {1536, "1 KB"},       {kMiB - 1, "1023 KB"}, {kMiB, "1 MB"},                {kMiB + kMiB / 4, "1.2 MB"},
      {kMiB * 3 / 2, "1.5 MB"}, {kGiB - 1, "1024 MB"}, {kGiB, "1 GB"},            {kGiB * 3 / 2, "1.5 GB"},
      {kGiB + kGiB / 4, "1.25 GB"}, {kTiB, "1 TB"},  {kTiB * 3 / 2, "1.5 TB"},
  };
  for (const auto& [bytes, shown] : sizes) {
    c.push_back({"document size", Built(CategoryKind::Document).document(bytes).item, shown});
  }
  c.push_back({"no document attributes", Built(CategoryKind::Document, "old").item, ""});
  // Shortcuts.
  c.push_back({"116 with a shortcut", Built(CategoryKind::Template116).shortcut("ctrl-k").item, "ctrl-k"});
  c.push_back({"116 without a shortcut value", Built(CategoryKind::Template116, "old").shortcut("").item, ""});
  c.push_back({"116 without a shortcut", Built(CategoryKind::Template116, "old").item, ""});
  // Unchanged.
  for (CategoryKind kind : {CategoryKind::CryptoWallet, CategoryKind::Template0DollarDollar, CategoryKind::Template099,
                            CategoryKind::Template900, CategoryKind::Template909, CategoryKind::Person,
                            CategoryKind::Template914, CategoryKind::Template912, CategoryKind::Template913}) {
    c.push_back({"unchanged", Built(kind, "kept").field("name", text("x")).item, "kept"});
  }
  c.push_back({"custom, unchanged", Built(Category::from("ABC"), "kept").item, "kept"});
  c.push_back({"person, empty ainfo kept", Built(CategoryKind::Person, "").item, ""});
  return c;
}

TEST(ModelSubtitles, RulesOverBuiltItems) {
  for (const Case& c : cases_without_dates()) {
    EXPECT_EQ(compute_subtitle_wasm(c.item), c.subtitle)
        << c.what << " (" << c.item.metadata.category.template_id() << ")";
  }
}

TEST(ModelSubtitles, LocaleChoosesTheSignInPhrase) {
  struct Terse {
    static std::optional<std::string> signs_in_with(std::string providers) { return "via " + providers; }
  };
  struct Silent {
    static std::optional<std::string> signs_in_with(std::string) { return std::nullopt; }
  };
  const Item item = Built(CategoryKind::Login).field("a", sso("github")).item;
  EXPECT_EQ(compute_subtitle<Terse>(item), "via GitHub");
  EXPECT_EQ(compute_subtitle<Silent>(item), "\u2014");
}

TEST(ModelSubtitles, HelpersOnTheirOwn) {
  EXPECT_EQ(first_line(""), "");
  EXPECT_EQ(first_line("one\rtwo"), "one");
  EXPECT_EQ(first_line(repeat("\U0001F600", 81)), repeat("\U0001F600", 80));
  const Item item = Built(CategoryKind::Identity)
                        .field("firstname", text("\u00a0Ann  Marie"))
                        .field("lastname", text(""))
                        .field("x", text("first"))
                        .field("x", text("second"))
                        .item;
  EXPECT_EQ(find_identity_subtitle(item), "Ann  Marie");  // no-break space trimmed, inner blanks kept
  EXPECT_EQ(get_field_string_value_by_id_or_default(item, "x"), "first");
  EXPECT_EQ(get_field_string_value_by_id_or_default(item, "X"), "");
}

// Dates depend on the zone and the locale: fixed here in a child process.
TEST(ModelSubtitles, DatesUnderAFixedZoneAndLocale) {
  const tev_testing::ChildResult child = tev_testing::run_test_in_child(
      "ModelSubtitlesChild.DatesEst5", {{"TZ", "EST5"}, {"LANG", "C"}, {"LC_ALL", "C"}});
  EXPECT_EQ(child.exit_code, 0) << child.output;
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test."), std::string::npos) << child.output;
  EXPECT_EQ(child.output.find("[  SKIPPED ]"), std::string::npos) << child.output;
}

std::optional<std::int64_t> no_offset(std::int64_t) { return std::nullopt; }

TEST(ModelSubtitlesChild, DatesEst5) {
  TEV_CHILD_ONLY();
  const std::int64_t may_first = 1714575840;  // 2024-05-01T15:04:00Z
  const std::int64_t stored_day = tev_time::MonthDayBuilder(2024).month(3)->day(5)->encode();
  struct DateCase {
    const char* what;
    Item item;
    std::string subtitle;
  };
  const DateCase cases[] = {
      {"password before 1970", Built(CategoryKind::Password).created(-1).item, ""},
      {"password after 3000", Built(CategoryKind::Password).created(tev_time::kMaxDateTimeSeconds + 1).item, ""},
      {"password at 3000", Built(CategoryKind::Password).created(tev_time::kMaxDateTimeSeconds).item,
       "2999-12-31 07:00 PM"},
      {"password", Built(CategoryKind::Password).created(may_first).item, "2024-05-01 10:04 AM"},
      {"password at 0", Built(CategoryKind::Password).created(0).item, "1969-12-31 07:00 PM"},
      {"medical date", Built(CategoryKind::MedicalRecord).created(may_first).field("date", date(stored_day)).item,
       "03/05/24"},
      {"medical date of the string kind",
       Built(CategoryKind::MedicalRecord).created(may_first).field("date", text("2020-01-01")).item, "2024-05-01"},
      {"medical date without a value",
       Built(CategoryKind::MedicalRecord).created(may_first).field("date", date(std::nullopt)).item, "2024-05-01"},
      {"medical date out of range",
       Built(CategoryKind::MedicalRecord).created(may_first).field("date", date(INT64_MAX)).item, "2024-05-01"},
      {"medical without a date field", Built(CategoryKind::MedicalRecord).created(-5).item, "1969-12-31"},
      {"medical date not first",
       Built(CategoryKind::MedicalRecord).created(may_first).field("date", text("")).field("date", date(stored_day)).item,
       "2024-05-01"},
  };
  for (const DateCase& c : cases) EXPECT_EQ(compute_subtitle_wasm(c.item), c.subtitle) << c.what;

  // Without a local offset the creation time cannot be formatted: the empty text.
  tev_time::internal::set_local_offset_source_for_testing(&no_offset);
  EXPECT_EQ(compute_subtitle_wasm(Built(CategoryKind::Password).created(may_first).item), "");
  tev_time::internal::set_local_offset_source_for_testing(nullptr);
}

}  // namespace
}  // namespace tev_locale_util::item
