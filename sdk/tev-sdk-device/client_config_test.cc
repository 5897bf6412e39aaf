/*
 * Checks how a client configuration is read from JSON and which problems validation reports. The
 * helpers start from ten valid members, change or drop one, and render the list as an object, so
 * each case differs from a good text only in the point under test. The first group compares parsed
 * values or the reader's error text. The second parses first and then compares the exact list of
 * validation messages, order included.
 */
#include "sdk/tev-sdk-device/client_config.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/tev-base/settings.h"

namespace tev_sdk_device::client_config {
namespace {

const std::string kMismatch = "data did not match any variant of untagged enum ClientConfig";
// Built from the configured prefix, so the default members pass validate() whatever that prefix
// is.
const std::string kToken = std::string(tev::settings::kServiceAccountTokenPrefix) + "eyJhIjoiYiJ9";

using Members = std::vector<std::pair<std::string, std::string>>;

// The ten members in order, each "<value>" unless replaced; raw JSON values.
Members members() {
  // The order matters to the array test, which sends these values by position. The values carry
  // their own quotes because they are pasted into the text as they stand.
  return {{"serviceAccountToken", "\"" + kToken + "\""},
          {"programmingLanguage", "\"Go\""},
          {"sdkVersion", "\"0.1.0\""},
          {"integrationName", "\"My App\""},
          {"integrationVersion", "\"1.0\""},
          {"requestLibraryName", "\"reqlib\""},
          {"requestLibraryVersion", "\"2.0\""},
          {"os", "\"linux\""},
          {"osVersion", "\"6.1.0\""},
          {"architecture", "\"x86_64\""}};
}

std::string object(const Members& m) {
  std::string out = "{";
  // A size above 1 means that something already follows the opening brace, so the first member
  // gets no comma.
  for (const auto& [k, v] : m) out += (out.size() > 1 ? "," : "") + ("\"" + k + "\":" + v);
  return out + "}";
}

// The value is raw JSON: a string needs its quotes, while 5 or null puts a value of another type
// in the member's place. A key that is not among the ten changes nothing.
Members with(std::string key, std::string value) {
  Members m = members();
  for (auto& [k, v] : m)
    if (k == key) v = value;
  return m;
}

Members without(const std::string& key) {
  Members m = members();
  std::erase_if(m, [&](const auto& kv) { return kv.first == key; });
  return m;
}

// A fixed marker stands for success, so one string comparison covers both success and the exact
// error text.
std::string outcome(const std::string& text) {
  auto r = ClientConfig::deserialize(text);
  return r.has_value() ? "<read>" : r.error().display();
}

TEST(ClientConfigTest, ObjectReadsEveryMemberInPlace) {
  auto r = ClientConfig::deserialize(object(members()));
  ASSERT_TRUE(r.has_value()) << r.error().display();
  const ClientConfigAuth& a = r.value().auth;
  EXPECT_EQ(a.service_account_token.view(), kToken);
  EXPECT_EQ(a.programming_language, "Go");
  EXPECT_EQ(a.sdk_version, "0.1.0");
  EXPECT_EQ(a.integration_name, "My App");
  EXPECT_EQ(a.integration_version, "1.0");
  EXPECT_EQ(a.request_library_name, "reqlib");
  EXPECT_EQ(a.request_library_version, "2.0");
  EXPECT_EQ(a.os, "linux");
  EXPECT_EQ(a.os_version, "6.1.0");
  EXPECT_EQ(a.architecture, "x86_64");
}

TEST(ClientConfigTest, ArrayOfTenReadsLikeTheObject) {
  std::vector<std::string> values;
  for (const auto& kv : members()) values.push_back(kv.second);
  // Renders the first n values; positions past the tenth get a filler string. So array(11) is the
  // full valid list plus one string too many, and array(9) lacks only the architecture.
  auto array = [&](std::size_t n) {
    std::string out = "[";
    for (std::size_t i = 0; i < n; ++i) out += (i ? "," : "") + (i < values.size() ? values[i] : "\"extra\"");
    return out + "]";
  };
  auto from_array = ClientConfig::deserialize(array(10));
  ASSERT_TRUE(from_array.has_value());
  // Comparing with the object form shows that each position lands in the same member as its key
  // does.
  EXPECT_EQ(from_array.value(), ClientConfig::deserialize(object(members())).value());
  EXPECT_EQ(outcome(array(9)), kMismatch);
  EXPECT_EQ(outcome(array(11)), kMismatch);
}

TEST(ClientConfigTest, ShapesThatDoNotFitGiveTheUntaggedMessageWithoutPosition) {
  // The second "os" has the same value as the first, so it is the repetition itself that is
  // refused.
  Members twice = members();
  twice.emplace_back("os", "\"linux\"");
  // The text "{} x" belongs here although it has trailing characters: the empty object already
  // fails on its shape, and that failure is the one reported. The last text has the right count of
  // ten elements, but the tenth is a number.
  const std::vector<std::string> texts = {
      object(without("architecture")),
      object(with("sdkVersion", "5")),
      object(with("os", "null")),
      object(twice),
      "{}",
      "{} x",
      "[]",
      "\"config\"",
      "null",
      "42",
      "[" + std::string(R"("a","b","c","d","e","f","g","h","i",1)") + "]",
  };
  for (const std::string& text : texts) EXPECT_EQ(outcome(text), kMismatch) << text;
}

TEST(ClientConfigTest, ExtraMembersAreIgnoredWhateverTheyHold) {
  Members m = members();
  // Placed between known members, so the reader must skip the whole nested value and then go on
  // with the next key.
  m.insert(m.begin() + 3, {"extra", R"({"deep":[1,{"x":[true,null]}],"n":-1.5e3})"});
  // Member names are case-sensitive: "Architecture" counts as unknown, so its number is not held
  // against the string type of "architecture".
  m.emplace_back("Architecture", "7");
  auto r = ClientConfig::deserialize(object(m));
  ASSERT_TRUE(r.has_value()) << r.error().display();
  EXPECT_EQ(r.value(), ClientConfig::deserialize(object(members())).value());
}

TEST(ClientConfigTest, TextThatIsNotJsonGivesTheReadersMessage) {
  // Columns count from 1 for a character that was read, while an early end reports the number of
  // characters consumed: 0 for the empty text and 6 for the six characters of the third one.
  EXPECT_EQ(outcome("garbage"), "expected value at line 1 column 1");
  EXPECT_EQ(outcome(""), "EOF while parsing a value at line 1 column 0");
  EXPECT_EQ(outcome("{\"os\":"), "EOF while parsing a value at line 1 column 6");
  // The object itself is valid here, so reading gets as far as the extra text. The blank is at
  // size + 1 and the "x" at size + 2.
  EXPECT_EQ(outcome(object(members()) + " x"), "trailing characters at line 1 column " +
                                                   std::to_string(object(members()).size() + 2));
}

TEST(ClientConfigTest, MembersMayBeEmptyAndAreKeptByteForByte) {
  auto r = ClientConfig::deserialize(object(with("os", R"("\u00e9\t|")")));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r.value().auth.os, "\xc3\xa9\t|");
  auto empty = ClientConfig::deserialize(object(with("architecture", "\"\"")));
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty.value().auth.architecture, "");
}

// ---------------------------------------------------------------------------
// Validation.

std::vector<std::string> problems(const Members& m) {
  // Every case must parse, since validation starts from a configuration that was read. An empty
  // list means that it passed.
  auto config = ClientConfig::deserialize(object(m));
  EXPECT_TRUE(config.has_value());
  auto checked = config.value().validate();
  if (checked.has_value()) return {};
  return checked.error().messages();
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

TEST(ClientConfigValidationTest, MessagesInOrder) {
  const std::string p(tev::settings::kServiceAccountTokenPrefix);
  struct Case {
    Members config;
    std::vector<std::string> expected;
  };
  // Lengths are tried on both sides of each limit: 40 and 41 bytes for the name, 20 and 21 for the
  // version. Forty letters plus "!" make 41 bytes and break two rules, with the length message
  // first. Repeated characters are not merged, so "a/b/c" gives two messages. The escaped
  // surrogate pair becomes one four-byte character and gives one message.
  const std::vector<Case> cases = {
      {members(), {}},
      {with("serviceAccountToken", "\"\""), {"service account token was not specified"}},
      {with("serviceAccountToken", quoted(p.substr(0, 3))), {"service account token had invalid format"}},
      {with("serviceAccountToken", quoted(p)), {}},  // the rest of the token is not looked at here
      {with("serviceAccountToken", quoted(" " + p + "x")), {"service account token had invalid format"}},
      {with("serviceAccountToken", quoted("TVS_x")), {"service account token had invalid format"}},
      {with("integrationName", "\"\""), {"integration name was not specified"}},
      {with("integrationVersion", "\"\""), {"integration version was not specified"}},
      {with("integrationName", quoted(std::string(40, 'a'))), {}},
      {with("integrationName", quoted(std::string(41, 'a'))),
       {"integration name was too long. Max allowed: 40 chars"}},
      {with("integrationVersion", quoted(std::string(20, '1'))), {}},
      {with("integrationVersion", quoted(std::string(21, '1'))),
       {"integration version was too long. Max allowed: 20 chars"}},
      {with("integrationName", quoted(std::string(40, 'a') + "!")),
       {"integration name was too long. Max allowed: 40 chars", "integration name contained unallowed char: '!'"}},
      {with("integrationName", "\"a/b/c\""),
       {"integration name contained unallowed char: '/'", "integration name contained unallowed char: '/'"}},
      {with("integrationName", "\"My App 1.0_beta-2\""), {}},
      {with("integrationName", "\"Caf\\u00e9\""), {"integration name contained unallowed char: '\xc3\xa9'"}},
      {with("integrationName", "\"\\ud83d\\ude00\""),
       {"integration name contained unallowed char: '\xf0\x9f\x98\x80'"}},
      {with("integrationVersion", "\"1\\t2\""), {"integration version contained unallowed char: '\t'"}},
  };
  for (const Case& c : cases) EXPECT_EQ(problems(c.config), c.expected) << object(c.config);

  // Three members are wrong at once, to show that checking goes on after the first problem and
  // keeps the order token, name, version.
  Members all = with("serviceAccountToken", "\"\"");
  for (auto& [k, v] : all) {
    if (k == "integrationName") v = "\"\"";
    if (k == "integrationVersion") v = "\"1+1\"";
  }
  EXPECT_EQ(problems(all), (std::vector<std::string>{"service account token was not specified",
                                                     "integration name was not specified",
                                                     "integration version contained unallowed char: '+'"}));
}

TEST(ClientConfigValidationTest, DisplayJoinsTheMessages) {
  auto config = ClientConfig::deserialize(object(with("integrationName", "\"a/b\""))).value();
  auto checked = config.validate();
  ASSERT_FALSE(checked.has_value());
  // The log form puts a fixed lead-in before the message text.
  EXPECT_EQ(tev_log::to_log_string(checked.error()),
            "encountered the following errors: integration name contained unallowed char: '/'");
}

TEST(IntegrationInfoTest, KindsHaveTheirLabelsAndLimits) {
  EXPECT_EQ(IntegrationInfo::name("x").label(), "name");
  EXPECT_EQ(IntegrationInfo::name("x").max_length(), 40u);
  EXPECT_EQ(IntegrationInfo::version("x").label(), "version");
  EXPECT_EQ(IntegrationInfo::version("x").max_length(), 20u);
  // An empty text stops at the one message.
  auto empty = IntegrationInfo::version("").validate();
  ASSERT_FALSE(empty.has_value());
  EXPECT_EQ(empty.error().messages(), std::vector<std::string>{"integration version was not specified"});
  // The limit counts bytes, not characters: 20 "é" are 40 bytes.
  std::string e20;
  // Appends two bytes per round, so the text reaches exactly the 40-byte limit of a name.
  for (int i = 0; i < 20; ++i) e20 += "\xc3\xa9";
  auto bytes = IntegrationInfo::name(e20).validate();
  ASSERT_FALSE(bytes.has_value());
  // Twenty messages are one for each "é" and none for the length, as 40 bytes are still allowed.
  EXPECT_EQ(bytes.error().messages().size(), 20u);
  // One more "é" makes 42 bytes, so the length message now comes before the character messages.
  auto e21 = IntegrationInfo::name(e20 + "\xc3\xa9").validate();
  ASSERT_FALSE(e21.has_value());
  EXPECT_EQ(e21.error().messages().front(), "integration name was too long. Max allowed: 40 chars");
}

}  // namespace
}  // namespace tev_sdk_device::client_config
