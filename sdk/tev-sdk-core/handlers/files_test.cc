/*
 * Tests the file operations against an in-memory item service. A fixture fills the service with
 * four items and wraps the operations in blocking calls: reads go through the dispatcher and give
 * serialized text, while attach, remove and replace call the handlers directly and give an Item.
 * Tests that change an item first take its current record from the service, because the handlers
 * refuse a record that differs from the stored item. The service's call counters then show how far
 * a refused call got.
 */
#include "sdk/tev-sdk-core/handlers/files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "sdk/tev-sdk-core/invocation/dispatch.h"
#include "sdk/tev-sdk-core/model/item_conversion.h"
#include "sdk/tev-sdk-secret-reference/testing/fake_item_service.h"
#include "sdk/tev-sdk-secret-reference/testing/items.h"

namespace tev_sdk_core::handlers::files {
namespace {

using invocations::Outcome;
using tev_sdk_secret_reference::testing::FakeItemService;
namespace items = tev_sdk_secret_reference::testing;
namespace api = tev_sdk_decrypted_item_api;
using model::item::DocumentCreateParams;
using model::item::FileAttributes;
using model::item::FileCreateParams;
using model::item::Item;
using model::item::ItemFile;
using model::item::ItemSection;
using tev_vq_schema::categories::CategoryKind;

// Document ids of the files the fixture stores; the tests select content by these.
constexpr const char* kCfgId = "cfgfile0000000000000000001";
constexpr const char* kReadmeId = "readmefile0000000000000001";
constexpr const char* kEmptyId = "emptyfile00000000000000001";
// The text that comes before the message when an InvalidConfiguration error is displayed. It is a
// std::string so that literals can be appended with +.
const std::string kInvalid = "invalid user input: encountered the following errors: ";

// The service is declared before the client because members are initialized in that order and the
// client is built from it. Both point at the same service, so the tests can set failures and read
// counters behind the client's back.
struct Fixture {
  std::shared_ptr<FakeItemService> service = std::make_shared<FakeItemService>();
  std::shared_ptr<Client> client = std::make_shared<Client>(service);
  tev_uuid::Uuid<tev_uuid::Vault> vault;
  tev_uuid::Uuid<tev_uuid::Item> files_id, readme_id, blank_document_id, archived_id;

  Fixture() {
    vault = service->add_vault("Demo Vault");
    tev_model_item::Item files = items::titled_item("Files");
    files.metadata.category = CategoryKind::SecureNote;
    // A known starting version, so that a test can expect 3 after one save.
    files.metadata.version = 2;
    // The text field stands between two file fields, which lets tests check that deletion looks at
    // the kind of a field and that an attached field lands after the last one.
    files.details.sections.push_back(
        items::section("attachments", "Attachments",
                       {items::file_field("cfg", "cfg.txt", kCfgId), items::text_field("note", "Note", "hello"),
                        items::file_field("empty", "empty.bin", kEmptyId)}));
    files.details.sections.push_back(items::section("other", "Other", {items::text_field("host", "Host", "db")}));
    files_id = service->add_item(vault, files);

    tev_model_item::Item readme = items::titled_item("Readme");
    readme.metadata.category = CategoryKind::Document;
    readme.details.document = items::document("readme.txt");
    readme.details.document->document_id = tev_uuid::Uuid<tev_uuid::File>(kReadmeId);
    readme_id = service->add_item(vault, readme);

    // A Document item without a document: replace_document accepts it and the other changing
    // operations refuse it.
    tev_model_item::Item blank = items::titled_item("Blank");
    blank.metadata.category = CategoryKind::Document;
    blank_document_id = service->add_item(vault, blank);

    // Holds the same file id as the Files item, so a failed read of it comes from the archived
    // state and not from an unknown file.
    tev_model_item::Item archived = items::titled_item("Old", tev_model_item::ItemState::Archived);
    archived.metadata.category = CategoryKind::SecureNote;
    archived.details.sections.push_back(items::section("s", "", {items::file_field("f", "cfg.txt", kCfgId)}));
    archived_id = service->add_item(vault, archived);

    // The length is given because the content starts with a zero byte, at which a plain literal
    // would end. The three bytes read back as [0,127,255].
    service->add_file("cfg.txt", std::string("\x00\x7f\xff", 3));
    service->add_file("readme.txt", "hello\n");
    service->add_file("empty.bin", "");
  }

  // The record as the host last read it.
  Item record(const tev_uuid::Uuid<tev_uuid::Item>& id) {
    // Passes true for include_archived, unlike the read handler, so a record can be taken of an
    // archived item too.
    auto stored = tev_async::block_on(service->get_by_uuid(vault, id, true));
    return model::item::from_internal(stored.value(), vault).value();
  }
  // Takes the whole path of a host call, through dispatch to the written result.
  Outcome run(AuthenticatedInvocation::Operation operation) {
    return tev_async::block_on(
        invocations::handle_authenticated_invocation(client, AuthenticatedInvocation{std::move(operation)}));
  }
  // Reads from the Files item unless another item id is given. The name and the size 12345 match
  // no stored file, so a successful read shows that the document id alone decides.
  Outcome read(const std::string& file_id, std::string item_id = {}) {
    if (item_id.empty()) item_id = files_id.to_string();
    return run(operations::ItemsFilesRead{vault.to_string(), std::move(item_id),
                                          FileAttributes{"any name", tev_uuid::Uuid<tev_uuid::File>(file_id), 12345}});
  }
  // The content is three bytes long, which is the size the tests expect in the saved attributes.
  tev::Result<Item, Error> attach(Item item, std::string section, std::string field, std::string name = "new.txt") {
    return tev_async::block_on(
        files::attach(*client, std::move(item), FileCreateParams{std::move(name), {1, 2, 3}, section, field}));
  }
  tev::Result<Item, Error> remove(Item item, std::string section, std::string field) {
    return tev_async::block_on(files::delete_file(*client, std::move(item), std::move(section), std::move(field)));
  }
  tev::Result<Item, Error> replace(Item item) {
    return tev_async::block_on(files::replace_document(*client, std::move(item), DocumentCreateParams{"new.pdf", {7, 8}}));
  }
  // Nothing uploaded or saved.
  void expect_no_writes() {
    EXPECT_TRUE(service->upload_calls().empty());
    EXPECT_EQ(service->update_calls(), 0u);
  }
};

// Checks the kind and the full text, prefix included. A failing ASSERT leaves only this helper, so
// the calling test goes on with its next line.
void expect_invalid(const tev::Result<Item, Error>& result, const char* message) {
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind(), ErrorKind::InvalidConfiguration);
  EXPECT_EQ(result.error().display(), kInvalid + message);
}

TEST(ItemsFilesRead, TheContentAsAByteArrayByDocumentIdAlone) {
  Fixture f;
  EXPECT_EQ(f.read(kCfgId).value(), "[0,127,255]");
  EXPECT_EQ(f.read(kEmptyId).value(), "[]");
  EXPECT_EQ(f.read(kReadmeId, f.readme_id.to_string()).value(), "[104,101,108,108,111,10]");
  // One download for each of the three reads, the one without content included.
  EXPECT_EQ(f.service->file_calls(), 3u);
}

TEST(ItemsFilesRead, Failures) {
  Fixture f;
  const Outcome unknown = f.read("nosuchfile");
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error().display(), kInvalid + "document not found in item");
  // The id is compared with the stored item first, so no content was asked for.
  EXPECT_EQ(f.service->file_calls(), 0u);

  const Outcome archived = f.read(kCfgId, f.archived_id.to_string());
  ASSERT_FALSE(archived.has_value());
  EXPECT_EQ(archived.error().to_json(), R"({"name":"ItemApi","message":"item is not in an active state"})");

  // The failure is set for the next file call only; the item itself is still found, so the error
  // comes from the download.
  f.service->fail_next_file(api::Error::rate_limited("performing a file operation"));
  EXPECT_EQ(f.read(kCfgId).error().kind(), ErrorKind::RateLimitExceeded);

  // The count is taken just before the loop, as the reads above have already fetched items.
  const std::size_t gets = f.service->get_calls().size();
  // The first pair has a malformed item id, the second a malformed vault id. Each is refused while
  // the ids are parsed, so the default attributes are never looked at.
  for (const auto& [vault_id, item_id] : std::vector<std::pair<std::string, std::string>>{
           {f.vault.to_string(), "../x"}, {"Vault", f.files_id.to_string()}}) {
    const Outcome bad = f.run(operations::ItemsFilesRead{vault_id, item_id, FileAttributes{}});
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(bad.error().display(), kInvalid + "the provided ID is not in a valid format");
  }
  EXPECT_EQ(f.service->get_calls().size(), gets);
}

TEST(ItemsFilesAttach, ANewSectionIsCreatedWithAnEmptyTitle) {
  Fixture f;
  auto saved = f.attach(f.record(f.files_id), "fresh", "added");
  ASSERT_TRUE(saved.has_value()) << saved.error().to_json();
  ASSERT_EQ(saved->sections.size(), 3u);
  EXPECT_EQ(saved->sections.back(), (ItemSection{"fresh", ""}));
  ASSERT_EQ(saved->files.size(), 3u);
  // "upload1" is the id the fake gives to the first upload of a fixture, and 3 is the length of
  // the content attach sends.
  EXPECT_EQ(saved->files.back(),
            (ItemFile{FileAttributes{"new.txt", tev_uuid::Uuid<tev_uuid::File>("upload1"), 3}, "fresh", "added"}));
  EXPECT_EQ(saved->version, 3u);
  EXPECT_EQ(f.service->upload_calls(), (std::vector<std::pair<std::string, std::size_t>>{{"new.txt", 3}}));
  // The new file reads back.
  EXPECT_EQ(f.read("upload1").value(), "[1,2,3]");
}

TEST(ItemsFilesAttach, AnExistingSectionGetsTheFieldAtItsEnd) {
  Fixture f;
  auto saved = f.attach(f.record(f.files_id), "attachments", "added");
  ASSERT_TRUE(saved.has_value()) << saved.error().to_json();
  EXPECT_EQ(saved->sections.size(), 2u);
  // Looks at the stored item, because the order among all fields, text fields included, is what
  // matters here.
  auto stored = tev_async::block_on(f.service->get_by_uuid(f.vault, f.files_id, false)).value();
  std::vector<std::string> ids;
  for (const auto& field : stored.details.sections.at(0).fields) ids.push_back(field.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"cfg", "note", "empty", "added"}));
  EXPECT_EQ(stored.details.sections.at(0).fields.back().title, "");
}

TEST(ItemsFilesAttach, AFieldIdUsedInAnySectionIsRefusedBeforeTheUpload) {
  // The three cases are an id taken by a text field of the same section, one taken in another
  // section while the target is new, and one taken by a file field of another section.
  for (const auto& [section, field] : std::vector<std::pair<std::string, std::string>>{
           {"attachments", "note"}, {"fresh", "host"}, {"other", "cfg"}}) {
    // A new fixture for each case, so that the counters start at zero.
    Fixture f;
    expect_invalid(f.attach(f.record(f.files_id), section, field), kFieldIdTakenMessage);
    f.expect_no_writes();
  }
}

TEST(ItemsFilesAttach, UploadAndSaveFailuresAreMapped) {
  Fixture f;
  f.service->fail_next_upload(api::Error::rate_limited("uploading a file"));
  auto limited = f.attach(f.record(f.files_id), "fresh", "added");
  ASSERT_FALSE(limited.has_value());
  EXPECT_EQ(limited.error().kind(), ErrorKind::RateLimitExceeded);
  EXPECT_EQ(f.service->update_calls(), 0u);

  // This time the upload succeeds and the save fails, so the error is the mapped update failure.
  f.service->fail_next_update(api::Error::item_not_found());
  auto unsaved = f.attach(f.record(f.files_id), "fresh", "added");
  ASSERT_FALSE(unsaved.has_value());
  EXPECT_EQ(unsaved.error().kind(), ErrorKind::ItemApi);
}

TEST(ItemsFilesDelete, RemovesOnlyAFileFieldAndKeepsTheSection) {
  Fixture f;
  // In turn: the field exists but holds text, the file field sits in another section, and the
  // section does not exist.
  expect_invalid(f.remove(f.record(f.files_id), "attachments", "note"), kNoFileFieldMessage);
  expect_invalid(f.remove(f.record(f.files_id), "other", "cfg"), kNoFileFieldMessage);
  expect_invalid(f.remove(f.record(f.files_id), "nosuch", "cfg"), kNoSectionMessage);
  f.expect_no_writes();

  auto once = f.remove(f.record(f.files_id), "attachments", "cfg");
  ASSERT_TRUE(once.has_value()) << once.error().to_json();
  // Passes on the record the first deletion returned. It is accepted as unchanged, which shows
  // that a saved result can be used for the next call without reading the item again.
  auto twice = f.remove(once.value(), "attachments", "empty");
  ASSERT_TRUE(twice.has_value()) << twice.error().to_json();
  EXPECT_TRUE(twice->files.empty());
  EXPECT_EQ(twice->sections.at(0), (ItemSection{"attachments", "Attachments"}));
  EXPECT_EQ(f.service->update_calls(), 2u);
  EXPECT_TRUE(f.service->upload_calls().empty());
}

TEST(ItemsFilesReplaceDocument, OnlyForDocumentItemsTestedBeforeAnyRequest) {
  Fixture f;
  Item stale = f.record(f.files_id);
  // The version and the tags would be refused as well, so getting the category message proves that
  // this test comes first.
  stale.version = 99;
  stale.tags = {""};  // invalid as well
  // Counted after record, which itself fetches the item from the service.
  const std::size_t gets = f.service->get_calls().size();
  expect_invalid(f.replace(stale), kNotDocumentMessage);
  EXPECT_EQ(f.service->get_calls().size(), gets);
  f.expect_no_writes();
}

TEST(ItemsFilesReplaceDocument, SetsOrReplacesTheDocument) {
  Fixture f;
  // The first item has no document and the second has one, which covers both setting and
  // replacing.
  for (const auto& id : {f.blank_document_id, f.readme_id}) {
    auto saved = f.replace(f.record(id));
    ASSERT_TRUE(saved.has_value()) << saved.error().to_json();
    ASSERT_TRUE(saved->document.has_value());
    EXPECT_EQ(saved->document->name, "new.pdf");
    EXPECT_EQ(saved->document->size, 2u);
  }
  EXPECT_EQ(f.service->update_calls(), 2u);
  // The other file operations keep refusing a Document item without one.
  Fixture g;
  const char* missing = "Document items must have a document file attached";
  // Neither "s" nor "f" exists in the item, but the missing document is reported before the
  // section is looked up.
  expect_invalid(g.remove(g.record(g.blank_document_id), "s", "f"), missing);
}

TEST(FileOperations, AStaleRecordIsRefusedWithoutUploadOrSave) {
  Fixture f;
  Item files = f.record(f.files_id);
  // One record differs in its time of update and the other in its version; either difference is
  // enough for a refusal.
  files.updated_at = tev_time::Rfc3339Timestamp::from_unix(1900000000).value();
  Item readme = f.record(f.readme_id);
  readme.version += 1;
  const char* message = "cannot update items through other functions than Items.Put";
  // Section, field and category are valid in these calls, so the stale record is the only ground
  // for refusing them.
  expect_invalid(f.attach(files, "fresh", "added"), message);
  expect_invalid(f.remove(files, "attachments", "cfg"), message);
  expect_invalid(f.replace(readme), message);
  f.expect_no_writes();
}

TEST(FileOperations, TheDispatcherWritesTheSavedItem) {
  Fixture f;
  const Outcome out = f.run(operations::ItemsFilesDelete{f.record(f.files_id), "attachments", "cfg"});
  ASSERT_TRUE(out.has_value()) << out.error().to_json();
  auto saved = tev_async::block_on(f.service->get_by_uuid(f.vault, f.files_id, false)).value();
  // The output must equal the stored item converted and serialized afresh, so the dispatcher
  // returns the item as saved and not the record passed in.
  EXPECT_EQ(out.value(), tev_json::to_json_string(model::item::from_internal(saved, f.vault).value()).value());
  EXPECT_EQ(out.value().view().find("cfg.txt"), std::string::npos);
}

}  // namespace
}  // namespace tev_sdk_core::handlers::files
