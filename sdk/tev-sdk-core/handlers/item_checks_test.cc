/*
 * Exercises, against a fake item service, the checks run on item records and ids: whether a
 * submitted record equals the stored item, whether a list of ids repeats one, and which files an
 * item holds and whether they changed. The fetch tests start from a Fixture, which stores an item
 * in the fake and converts it to the record a caller would hold. A test alters a copy of that
 * record, sends it through check, then looks at the result and often at the fake's list of get
 * calls, which tells a refusal before the fetch from one after it. The other tests call the
 * helpers directly on values.
 */
#include "sdk/tev-sdk-core/handlers/item_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "sdk/tev-sdk-core/model/item_conversion.h"
#include "sdk/tev-sdk-secret-reference/testing/fake_item_service.h"
#include "sdk/tev-sdk-secret-reference/testing/items.h"

namespace tev_sdk_core::handlers::item_checks {
namespace {

using tev_sdk_secret_reference::testing::FakeItemService;
namespace items = tev_sdk_secret_reference::testing;
namespace api = tev_sdk_decrypted_item_api;
using model::item::FileAttributes;
using model::item::ItemFile;
using ItemId = tev_uuid::Uuid<tev_uuid::Item>;

// Member order matters: client is built from service, so service must stay declared above it.
struct Fixture {
  std::shared_ptr<FakeItemService> service = std::make_shared<FakeItemService>();
  Client client{service};
  tev_uuid::Uuid<tev_uuid::Vault> vault;
  tev_model_item::Item stored;
  model::item::Item record;

  Fixture() {
    vault = service->add_vault("Demo Vault");
    tev_model_item::Item item = items::titled_item("Files");
    item.metadata.category = tev_vq_schema::categories::CategoryKind::SecureNote;
    item.metadata.created_at = 1700000000;
    item.metadata.updated_at = 1700000100;
    item.metadata.version = 3;
    // One file field and one text field in one section: the cases that reach for files.at(0) and
    // sections.at(0) need both to exist.
    item.details.sections.push_back(items::section(
        "attachments", "Attachments",
        {items::file_field("cfg", "cfg.txt", "fileaaaaaaaaaaaaaaaaaaaaaa"), items::text_field("note", "Note", "hello")}));
    // The id the fake returns is written back before stored and record are taken, so both name the
    // item by the id the fake knows.
    item.metadata.id = service->add_item(vault, item);
    stored = item;
    record = model::item::from_internal(stored, vault).value();
  }

  // Takes the record by value, so a test's own copy stays intact, and blocks until the task has
  // finished.
  tev::Result<UnchangedItem, Error> check(model::item::Item submitted) {
    return tev_async::block_on(unchanged_item_to_internal(client, std::move(submitted)));
  }
};

TEST(UnchangedItemToInternal, TheRecordAsStoredGivesTheStoredItemAndItsVault) {
  Fixture f;
  auto unchanged = f.check(f.record);
  ASSERT_TRUE(unchanged.has_value()) << unchanged.error().to_json();
  EXPECT_EQ(unchanged->stored, f.stored);
  EXPECT_EQ(unchanged->vault_id, f.vault);
  EXPECT_EQ(f.service->get_calls(), std::vector<ItemId>{f.stored.metadata.id});
}

TEST(UnchangedItemToInternal, AnyDifferenceIsRefusedAfterTheFetch) {
  // Each case changes one thing in an otherwise matching record, for example version 3 to 4, and
  // expects the same message whatever the difference was.
  const std::vector<std::pair<const char*, std::function<void(model::item::Item&)>>> changes = {
      {"title", [](auto& r) { r.title = "Other"; }},
      {"version", [](auto& r) { r.version += 1; }},
      {"updatedAt", [](auto& r) { r.updated_at = tev_time::Rfc3339Timestamp::from_unix(1900000000).value(); }},
      {"notes", [](auto& r) { r.notes = "n"; }},
      {"files", [](auto& r) { r.files.clear(); }},
      {"file size", [](auto& r) { r.files.at(0).attributes.size += 1; }},
      {"section title", [](auto& r) { r.sections.at(0).title = "Other"; }},
  };
  for (const auto& [what, change] : changes) {
    // A new fixture for each case keeps the call list at one entry; a shared one would hold two by
    // the second case.
    Fixture f;
    model::item::Item submitted = f.record;
    change(submitted);
    auto unchanged = f.check(submitted);
    ASSERT_FALSE(unchanged.has_value()) << what;
    EXPECT_EQ(unchanged.error().display(),
              "invalid user input: encountered the following errors: cannot update items through other functions "
              "than Items.Put")
        << what;
    // One get call shows that the refusal came from comparing with the stored item, not from the
    // checks made before the fetch.
    EXPECT_EQ(f.service->get_calls().size(), 1u) << what;
  }
}

TEST(UnchangedItemToInternal, ValidationAndIdsAreCheckedBeforeAnyFetch) {
  struct Case {
    const char* what;
    std::function<void(model::item::Item&)> change;
    const char* message;
  };
  // The single empty tag breaks two rules, so both messages are expected, joined by "; ". The two
  // id cases expect different texts, which shows which id was refused.
  const std::vector<Case> cases = {
      {"empty tag", [](auto& r) { r.tags = {""}; },
       "tags list contains one or more empty tags(s); tags list contains one or more tags that are entirely "
       "spaces or tabs(s)"},
      {"item id", [](auto& r) { r.id = ItemId("../x"); }, "the provided ID is not in a valid format"},
      {"vault id", [](auto& r) { r.vault_id = tev_uuid::Uuid<tev_uuid::Vault>("VAULT0000000000000000000000"); },
       "The item creation parameters contained an invalid vault id"},
  };
  for (const auto& c : cases) {
    Fixture f;
    model::item::Item submitted = f.record;
    c.change(submitted);
    auto unchanged = f.check(submitted);
    ASSERT_FALSE(unchanged.has_value()) << c.what;
    EXPECT_EQ(unchanged.error().kind(), ErrorKind::InvalidConfiguration) << c.what;
    EXPECT_EQ(unchanged.error().display(),
              std::string("invalid user input: encountered the following errors: ") + c.message)
        << c.what;
    EXPECT_TRUE(f.service->get_calls().empty()) << c.what;
  }
}

TEST(UnchangedItemToInternal, FetchFailuresAreMappedFromTheItemService) {
  Fixture f;
  // Each failure is set just before the check that should meet it. The first comes out under the
  // name ItemApi, while the rate limit is expected to have a kind of its own.
  f.service->fail_next_get(api::Error::item_not_in_allowed_state());
  auto archived = f.check(f.record);
  ASSERT_FALSE(archived.has_value());
  EXPECT_EQ(archived.error().to_json(), R"({"name":"ItemApi","message":"item is not in an active state"})");

  f.service->fail_next_get(api::Error::rate_limited("performing an item operation"));
  auto limited = f.check(f.record);
  ASSERT_FALSE(limited.has_value());
  EXPECT_EQ(limited.error().kind(), ErrorKind::RateLimitExceeded);
}

// The archived item is in the vault and its record is submitted unaltered, so the refusal can only
// come from its state. The expected text equals that of the injected state error in the previous
// test.
TEST(UnchangedItemToInternal, OnlyActiveItemsAreFound) {
  Fixture f;
  tev_model_item::Item archived = items::titled_item("Old", tev_model_item::ItemState::Archived);
  archived.metadata.category = tev_vq_schema::categories::CategoryKind::SecureNote;
  archived.metadata.id = f.service->add_item(f.vault, archived);
  model::item::Item record = model::item::from_internal(archived, f.vault).value();
  auto unchanged = f.check(record);
  ASSERT_FALSE(unchanged.has_value());
  EXPECT_EQ(unchanged.error().to_json(), R"({"name":"ItemApi","message":"item is not in an active state"})");
}

// The id named is the one whose second occurrence comes first, not the one that appears earliest.
// In {a, b, c, c, a} the second c is met before the second a, so c is named.
TEST(HasDuplicateId, NamesTheFirstRepeatedId) {
  const ItemId a("aaaaaaaaaaaaaaaaaaaaaaaaaa"), b("bbbbbbbbbbbbbbbbbbbbbbbbbb"), c("cccccccccccccccccccccccccc");
  EXPECT_TRUE(has_duplicate_id(std::vector<ItemId>{}).has_value());
  EXPECT_TRUE(has_duplicate_id(std::vector<ItemId>{a}).has_value());
  EXPECT_TRUE(has_duplicate_id(std::vector<ItemId>{a, b, c}).has_value());
  for (const auto& [ids, named] : std::vector<std::pair<std::vector<ItemId>, ItemId>>{
           {{a, b, a}, a}, {{c, b, b, c}, b}, {{a, b, c, c, a}, c}}) {
    auto result = has_duplicate_id(ids);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), ErrorKind::InvalidConfiguration);
    EXPECT_EQ(result.error().display(),
              "invalid user input: encountered the following errors: a duplicate item ID was provided: " +
                  named.to_string());
  }
}

TEST(AllDocumentAttributes, TheDocumentFirstThenFileFieldsInStoredOrder) {
  tev_model_item::Item item = items::titled_item("Doc");
  item.details.document = items::document("readme.md");
  // Of the five fields in the two sections, the text field and the file field with a default File
  // value give no entry. That leaves one, two and three after the document's readme.md.
  item.details.sections.push_back(items::section(
      "s1", "", {items::file_field("f1", "one", "file1"), items::text_field("t", "T", "x"), items::file_field("f2", "two", "file2")}));
  item.details.sections.push_back(items::section(
      "s2", "", {items::field("empty", "", tev_model_item::SectionFieldValue::File{}), items::file_field("f3", "three", "file3")}));
  std::vector<std::string> names;
  for (const auto& attributes : all_document_attributes(item)) names.push_back(attributes.file_name);
  EXPECT_EQ(names, (std::vector<std::string>{"readme.md", "one", "two", "three"}));

  EXPECT_TRUE(all_document_attributes(items::titled_item("None")).empty());
}

// Builds a file record from its attributes and the section and field it belongs to; the cases
// below change the name, size, section and field one at a time.
ItemFile file(std::string name, std::string id, std::uint32_t size, std::string section, std::string field) {
  return ItemFile{FileAttributes{std::move(name), tev_uuid::Uuid<tev_uuid::File>(id), size}, std::move(section),
                  std::move(field)};
}

TEST(ValidateFilesUnchanged, AcceptsReorderingAndRefusesAnyOtherChange) {
  model::item::Item stored;
  stored.files = {file("a.txt", "file1", 3, "s", "f1"), file("b.txt", "file2", 4, "s", "f2"),
                  file("c.txt", "file3", 5, "t", "f3")};
  stored.document = FileAttributes{"doc", tev_uuid::Uuid<tev_uuid::File>("doc1"), 9};

  model::item::Item reordered = stored;
  // Swapping the ends gives c, b, a, so files[1] is still b.txt and the cases below change the
  // same file in either order.
  std::swap(reordered.files[0], reordered.files[2]);
  EXPECT_TRUE(validate_files_unchanged(reordered, stored).has_value());
  EXPECT_TRUE(validate_files_unchanged(stored, stored).has_value());

  const std::vector<std::pair<const char*, std::function<void(model::item::Item&)>>> changes = {
      {"name", [](auto& r) { r.files[1].attributes.name = "B.txt"; }},
      {"size", [](auto& r) { r.files[1].attributes.size = 40; }},
      {"section", [](auto& r) { r.files[1].section_id = "t"; }},
      {"field", [](auto& r) { r.files[1].field_id = "g"; }},
      {"removed", [](auto& r) { r.files.pop_back(); }},
      {"added", [](auto& r) { r.files.push_back(r.files[0]); }},
      {"document removed", [](auto& r) { r.document.reset(); }},
      {"document renamed", [](auto& r) { r.document->name = "other"; }},
  };
  for (const auto& [what, change] : changes) {
    // Starts from the reordered record, so a change must be found even when the files are also in
    // another order.
    model::item::Item submitted = reordered;
    change(submitted);
    auto result = validate_files_unchanged(submitted, stored);
    ASSERT_FALSE(result.has_value()) << what;
    // Exactly one message is expected, the same for files and for the document.
    EXPECT_EQ(result.error().messages(), std::vector<std::string>{std::string(kFilesChangedMessage)}) << what;
  }
}

TEST(ValidateFilesUnchanged, FilesSharingAnIdKeepTheirOrder) {
  // The stable sort leaves two records with one file id in their given
  // order, so swapping them is a change.
  model::item::Item stored;
  // The two share id, size and section but differ in name and field, so comparing them pairwise
  // after the swap finds a against b.
  stored.files = {file("a", "same", 1, "s", "f1"), file("b", "same", 1, "s", "f2")};
  model::item::Item swapped = stored;
  std::swap(swapped.files[0], swapped.files[1]);
  EXPECT_FALSE(validate_files_unchanged(swapped, stored).has_value());
}

}  // namespace
}  // namespace tev_sdk_core::handlers::item_checks
