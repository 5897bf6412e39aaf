#include "sdk/tev-sdk-secret-reference/field_matching.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-time/day_month_year.h"
#include "sdk/tev-sdk-secret-reference/testing/fake_item_service.h"
#include "sdk/tev-sdk-secret-reference/testing/items.h"

namespace tev_sdk_secret_reference {
namespace {

using namespace testing;  // NOLINT
using tev_model_item::Item;
using tev_model_item_types::SshKeyMetadata;
using tev_model_item_types::SshKeyType;

const VaultId kVault("vault00000000000000000000a");

// The value, or the error kind's name.
std::string outcome(const Secret& secret) {
  if (secret.has_value()) return std::string(secret->view());
  return "error " + std::string(secret.error().name());
}

std::string match(FakeItemService& items, const Item& item, std::string field,
                  std::optional<std::string> section = std::nullopt,
                  std::optional<SecretReferenceAttribute> attribute = std::nullopt) {
  const std::optional<std::string_view> s = section ? std::optional<std::string_view>(*section) : std::nullopt;
  return outcome(tev_async::block_on(get_matching_item_field(field, s, item, kVault, items, attribute)));
}

SectionFieldValue ssh_key(std::string fingerprint, SshKeyType type = SshKeyType::ed25519()) {
  return SectionFieldValue::SshKey{"-----BEGIN PRIVATE KEY-----", SshKeyMetadata{"pk", "ssh-ed25519 AAAA " + fingerprint,
                                                                                 "SHA256:" + fingerprint, type}};
}

// A login item with a login field designated "password", notes, an untitled
// and a titled section.
Item login_item() {
  Item item = titled_item("Login");
  item.metadata.id = ItemId("item000000000000000000000a");
  item.details.login_fields = {login_field("username", "demo-user"), login_field("password", "login-pw")};
  item.details.notes = "the notes";
  item.details.sections = {
      section("s1", "", {text_field("host", "host", "untitled-host")}),
      section("server", "Server", {text_field("host2", "host", "titled-host"), text_field("port", "Port", "5432")}),
  };
  return item;
}

TEST(FieldMatching, FirstPassCandidatesByLabelOrIdInAnyCase) {
  FakeItemService items;
  const Item item = login_item();
  struct Case {
    const char* field;
    const char* want;
  };
  const Case cases[] = {
      {"password", "login-pw"},
      {"PASSWORD", "login-pw"},
      {"Username", "demo-user"},
      {"notesPlain", "the notes"},
      {"NOTES", "the notes"},
      {"Notes", "the notes"},
      // The untitled section's field shadows the titled one of the same title.
      {"host", "untitled-host"},
      // Only titled sections hold it: the second pass finds it.
      {"port", "5432"},
      {"host2", "titled-host"},
      {"nothing", "error FieldNotFound"},
  };
  for (const Case& c : cases) EXPECT_EQ(match(items, item, c.field), c.want) << c.field;
}

TEST(FieldMatching, AmbiguitiesAndSectionParts) {
  FakeItemService items;
  Item item = login_item();
  // A details password beside the login field designated "password".
  item.details.password = "details-pw";
  EXPECT_EQ(match(items, item, "password"), "error TooManyMatchingFields");

  Item two_untitled = login_item();
  two_untitled.details.sections.push_back(section("s2", "", {text_field("h", "host", "other")}));
  EXPECT_EQ(match(items, two_untitled, "host"), "error TooManyMatchingFields");

  const Item plain = login_item();
  // A section part reaches only that section's fields: by id or by title, in any case.
  EXPECT_EQ(match(items, plain, "host", "server"), "titled-host");
  EXPECT_EQ(match(items, plain, "HOST", "SERVER"), "titled-host");
  EXPECT_EQ(match(items, plain, "password", "Server"), "error FieldNotFound");
  EXPECT_EQ(match(items, plain, "host", "nowhere"), "error NoMatchingSections");
  // Two matching sections: the fields of both are candidates.
  Item twins = login_item();
  twins.details.sections.push_back(section("SERVER", "x", {text_field("h3", "host", "third")}));
  EXPECT_EQ(match(items, twins, "port", "server"), "5432");
  EXPECT_EQ(match(items, twins, "host", "server"), "error TooManyMatchingFields");
}

TEST(FieldMatching, EmptyFieldPartMatchesEmptyLabels) {
  FakeItemService items;
  Item item = titled_item("x");
  item.details.login_fields = {login_field(std::nullopt, "undesignated", "f1"), login_field("username", "u")};
  EXPECT_EQ(match(items, item, ""), "undesignated");
}

TEST(FieldMatching, FullLowerCasingOfBothSides) {
  FakeItemService items;
  Item item = titled_item("x");
  item.details.sections = {section("s", "", {
                                                text_field("a", "straße", "sharp-s"),
                                                text_field("b", "i\xCC\x87" "d", "dotted"),  // i + U+0307
                                                text_field("c", "KIT", "plain"),
                                            })};
  struct Case {
    const char* field;
    const char* want;
  };
  const Case cases[] = {
      {"STRA\xE1\xBA\x9E" "E", "sharp-s"},   // U+1E9E lower-cases to U+00DF
      {"\xC4\xB0" "D", "dotted"},            // U+0130 lower-cases to i + U+0307
      {"ID", "error FieldNotFound"},         // not the same text as i + U+0307
      {"kit", "plain"},
      {"K\xC4\xB0T", "error FieldNotFound"},
  };
  for (const Case& c : cases) EXPECT_EQ(match(items, item, c.field), c.want) << c.field;
}

TEST(FieldMatching, SshKeyAttributes) {
  FakeItemService items;
  Item item = titled_item("keys");
  item.details.sections = {section("k", "Keys", {field("key1", "my key", ssh_key("fp1", SshKeyType::rsa(3072)))})};
  EXPECT_EQ(match(items, item, "public key"), "ssh-ed25519 AAAA fp1");
  EXPECT_EQ(match(items, item, "public_key"), "ssh-ed25519 AAAA fp1");
  EXPECT_EQ(match(items, item, "Fingerprint"), "SHA256:fp1");
  EXPECT_EQ(match(items, item, "key type"), "rsa");
  EXPECT_EQ(match(items, item, "my key"), "-----BEGIN PRIVATE KEY-----");

  item.details.sections[0].fields.push_back(field("key2", "other", ssh_key("fp2")));
  EXPECT_EQ(match(items, item, "public key"), "error TooManyMatchingFields");
  // With a section part no derived candidate exists.
  EXPECT_EQ(match(items, item, "public key", "Keys"), "error FieldNotFound");
  EXPECT_EQ(match(items, item, "other", "Keys"), "-----BEGIN PRIVATE KEY-----");

  // A key without its attributes stops every reference without a section part.
  Item broken = titled_item("broken");
  broken.details.notes = "n";
  broken.details.sections = {section("k", "Keys", {field("key", "key", SectionFieldValue::SshKey{"pem", std::nullopt})})};
  EXPECT_EQ(match(items, broken, "notes"), "error SshKeyMetadataNotFound");
  EXPECT_EQ(match(items, broken, "key", "Keys"), "pem");
}

TEST(FieldMatching, FilesByNameAndIdWhateverTheAttribute) {
  FakeItemService items;
  items.add_file("readme.txt", "hello\n");
  items.add_file("notes.md", "file field");
  items.add_file("blob.bin", std::string("\xff\xfe", 2));
  Item item = titled_item("Readme");
  item.details.document = document("readme.txt");
  item.details.sections = {
      section("s", "Files", {field("file1", "Attachment", SectionFieldValue::File{document("notes.md")}),
                             field("file2", "Binary", SectionFieldValue::File{document("blob.bin")}),
                             field("file3", "Gone", SectionFieldValue::File{document("gone.txt")})})};
  EXPECT_EQ(match(items, item, "readme.txt"), "hello\n");
  EXPECT_EQ(match(items, item, "readme.txt", std::nullopt, SecretReferenceAttribute::Totp), "hello\n");
  EXPECT_EQ(match(items, item, "notes.md"), "file field");
  EXPECT_EQ(match(items, item, "file1"), "file field");
  EXPECT_EQ(match(items, item, "Attachment"), "error FieldNotFound");  // never by its title
  EXPECT_EQ(match(items, item, "file2"), "error UnsupportedFileFormat");
  EXPECT_EQ(match(items, item, "file3"), "error FileNotFound");
  items.fail_next_file(tev_sdk_decrypted_item_api::Error::request_library("connection reset"));
  const auto failed = tev_async::block_on(get_matching_item_field("file1", std::nullopt, item, kVault, items, {}));
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().display(), "unable to download file: connection reset");
}

TEST(FieldValues, EachKindRenders) {
  FakeItemService items;
  tev_model_item::SectionFieldAddress address{"1 Main St", "Springfield", "us", "12345", "IL"};
  tev_model_item::FormattedText formatted;
  formatted.content = "**bold**";
  const auto march_7 = tev_time::DayMonthYear::decode(1709812860);  // 2024-03-07 12:01:00 UTC
  ASSERT_TRUE(march_7.has_value());
  struct Case {
    SectionFieldValue value;
    const char* want;
  };
  const Case cases[] = {
      {SectionFieldValue::Concealed{"c"}, "c"},
      {SectionFieldValue::Totp{"JBSWY3DPEHPK3PXP"}, "JBSWY3DPEHPK3PXP"},
      {SectionFieldValue::Email{"a@b.test", std::nullopt}, "a@b.test"},
      {SectionFieldValue::Url{"https://x.test"}, "https://x.test"},
      {SectionFieldValue::FormattedText{formatted}, "**bold**"},
      {SectionFieldValue::Reference{tev_uuid::Uuid<tev_uuid::Item>("refitem")}, "refitem"},
      {SectionFieldValue::Date{tev_model_item::DatedValue<std::int64_t>{march_7->encode(), std::nullopt}}, "2024-03-07"},
      {SectionFieldValue::Date{std::nullopt}, "error Internal"},
      {SectionFieldValue::MonthYear{tev_model_item::DatedValue<tev_model_item::MonthYear>{
           tev_model_item::MonthYear::from_number(202403), std::nullopt}},
       "03/2024"},
      {SectionFieldValue::Address{address}, "1 Main St, Springfield IL 12345, us"},
      {SectionFieldValue::Address{std::nullopt}, "error Internal"},
      {SectionFieldValue::SsoLogin{std::nullopt}, "error Internal"},
      {SectionFieldValue::Unrecognized{}, "error Internal"},
  };
  for (const Case& c : cases) {
    Item item = titled_item("x");
    item.details.sections = {section("s", "", {field("f", "f", c.value)})};
    EXPECT_EQ(match(items, item, "f"), c.want) << c.value.index();
  }
  Item item = titled_item("x");
  item.details.sections = {section("s", "", {field("f", "f", SectionFieldValue::SsoLogin{std::nullopt})})};
  const auto none = tev_async::block_on(get_matching_item_field("f", std::nullopt, item, kVault, items, {}));
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error().display(), "unable to read value from field");
}

}  // namespace
}  // namespace tev_sdk_secret_reference
