/*
 * Checks how a server's save reply turns into versions, refusals and per-item statuses, and how a
 * host's edit is laid over a stored login. The reply tests write the server's answer as JSON text,
 * parse it through reply and look it up for one item or a whole request. The edit tests take
 * stored_login, loaded from JSON so that its entries carry their source, and apply edited_login,
 * built in memory. These two hold different titles, versions and strengths, so a result shows
 * which side it came from. The builders return fresh values, so tests share no state.
 */
#include "sdk/tev-sdk-decrypted-item-api/item_updates.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/tev-json/json_document.h"
#include "foundation/tev-json/json_record.h"
#include "model/tev-item-format/item.h"

namespace tev_sdk_decrypted_item_api {
namespace {

using tev_model_item::Item;
using tev_model_item::LoginField;
using tev_model_item::Section;
using tev_model_item::SectionField;
using tev_model_item::SectionFieldValue;
using tev_vq_types::vault::item::PatchVaultItemsResponse;

// Throws on text that does not parse, so a mistake in a test's JSON stops that test instead of
// passing for a server answer.
PatchVaultItemsResponse reply(std::string_view text) {
  auto parsed = tev_json::from_text<PatchVaultItemsResponse>(text);
  if (!parsed.has_value()) throw std::runtime_error("reply");
  return std::move(parsed).value();
}

// The default version 1 differs from the versions the replies below give, so an item left without
// its new version is noticed.
Item item_with_id(std::string id, std::int64_t version = 1) {
  Item item;
  item.metadata.id = tev_uuid::Uuid<tev_uuid::Item>(std::move(id));
  item.metadata.version = version;
  return item;
}

std::vector<Item> three_items() {
  std::vector<Item> items;
  items.push_back(item_with_id("a"));
  items.push_back(item_with_id("b"));
  items.push_back(item_with_id("c"));
  return items;
}

// The cases follow the order of checks in the lookup for item "a". A refusal is looked for first,
// so 101 wins over the version 5 in the same reply, and 104 is reported even without
// "updatedItems". With only "b" refused, the missing "updatedItems" is the error; a map that is
// present but empty, or names only "b", gives the other message.
TEST(ItemUpdates, FindItemInUpdateResponse) {
  const tev_uuid::Uuid<tev_uuid::Item> id("a");
  const struct {
    const char* reply;
    tev::Result<std::int64_t, Error> expected;
  } cases[] = {
      {R"({"contentVersion":2,"updatedItems":{"a":5}})", 5},
      {R"({"contentVersion":2,"updatedItems":{"a":5},"failedItems":{"a":101}})",
       tev::Err(Error::forbidden("not sufficient permissions for the item update operation"))},
      {R"({"contentVersion":2,"failedItems":{"a":104}})",
       tev::Err(Error::data_conflict("race condition when updating items in the same vault"))},
      {R"({"contentVersion":2,"failedItems":{"b":104}})",
       tev::Err(Error::internal("updated items were not found in the server response"))},
      {R"({"contentVersion":2,"updatedItems":{"b":5}})",
       tev::Err(Error::internal("item was not found in the server response"))},
      {R"({"contentVersion":2,"updatedItems":{}})",
       tev::Err(Error::internal("item was not found in the server response"))},
  };
  for (const auto& c : cases) {
    const auto found = find_item_in_update_response(id, reply(c.reply));
    // Must stop the case on a mismatch: the lines below read the value or the error of both
    // results, judging by the found one alone.
    ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.reply;
    if (found.has_value()) EXPECT_EQ(found.value(), c.expected.value());
    else EXPECT_EQ(found.error(), c.expected.error()) << c.reply;
  }
}

// The reply lists its ids in another order than the request, names "b" as both updated and
// refused, and adds an unrequested "x". Statuses come from walking the requested items, so slot 0
// gets version 2, slot 1 the refusal despite the 4, slot 2 version 7, and "x" gets no slot.
TEST(ItemUpdates, RefusedItemFailsInItsSlotOnly) {
  auto updates = vault_item_updates_from_response(
      three_items(), reply(R"({"contentVersion":9,"updatedItems":{"a":2,"c":7,"b":4,"x":1},"failedItems":{"b":101}})"));
  ASSERT_TRUE(updates.has_value());
  EXPECT_EQ(updates.value().content_version, 9);
  const auto& s = updates.value().statuses;
  ASSERT_EQ(s.size(), 3u);
  ASSERT_TRUE(s[0].is_updated());
  EXPECT_EQ(s[0].item()->metadata.id.as_str(), "a");
  EXPECT_EQ(s[0].item()->metadata.version, 2);
  ASSERT_NE(s[1].failure(), nullptr);
  EXPECT_EQ(*s[1].failure(), PatchItemFailedReason::MissingPermission);
  ASSERT_TRUE(s[2].is_updated());
  EXPECT_EQ(s[2].item()->metadata.version, 7);
}

// A lookup does not use up the reply's entry, so two requested items with the same id both get its
// outcome.
TEST(ItemUpdates, AllRefusedWithoutUpdatedItemsAndRepeatedIds) {
  std::vector<Item> items;
  items.push_back(item_with_id("a"));
  items.push_back(item_with_id("a"));
  // The list is passed by value and copied here, which lets the second call below use it again
  // although the function moves items out of its own copy.
  auto refused = vault_item_updates_from_response(items, reply(R"({"contentVersion":3,"failedItems":{"a":7}})"));
  ASSERT_TRUE(refused.has_value());
  ASSERT_EQ(refused.value().statuses.size(), 2u);
  for (const auto& status : refused.value().statuses) {
    ASSERT_NE(status.failure(), nullptr);
    EXPECT_EQ(*status.failure(), PatchItemFailedReason::UnknownFailure);
  }
  auto updated = vault_item_updates_from_response(items, reply(R"({"contentVersion":3,"updatedItems":{"a":8}})"));
  ASSERT_TRUE(updated.has_value());
  EXPECT_EQ(updated.value().statuses[1].item()->metadata.version, 8);

  // With no items the loop makes no lookup, so the absent "updatedItems" is no error and the
  // content version is still carried over.
  auto empty = vault_item_updates_from_response({}, reply(R"({"contentVersion":4})"));
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty.value().statuses.empty());
  EXPECT_EQ(empty.value().content_version, 4);
}

// In the first reply "a" already has its status when "b" is not found; that partial outcome is
// discarded for the error. In the second "a" is refused, which is no failure of the call, but "b"
// then needs the missing "updatedItems".
TEST(ItemUpdates, ItemInNeitherMapFailsTheWholeCall) {
  const struct {
    const char* reply;
    const char* text;
  } cases[] = {
      {R"({"contentVersion":3,"updatedItems":{"a":2,"c":3}})", "item was not found in the server response"},
      {R"({"contentVersion":3,"failedItems":{"a":104}})", "updated items were not found in the server response"},
  };
  for (const auto& c : cases) {
    auto updates = vault_item_updates_from_response(three_items(), reply(c.reply));
    ASSERT_FALSE(updates.has_value()) << c.reply;
    EXPECT_EQ(updates.error(), Error::internal(c.text));
  }
}

TEST(ItemUpdates, ServerReasonsMapInOrder) {
  using Server = tev_vq_patch_item_failure_reason::PatchItemFailedReason;
  // Listed by the position of the reason in the enumeration, not by number, which is why 102
  // stands last: code 100 at index 1 must give the SDK reason of value 1. As sdk_reason casts the
  // position, a reason added or moved in one enumeration alone would shift the results.
  const std::int32_t codes[] = {1, 100, 101, 103, 104, 105, 106, 102};
  for (std::size_t i = 0; i < std::size(codes); ++i) {
    EXPECT_EQ(sdk_reason(Server::from_code(codes[i])), static_cast<PatchItemFailedReason>(i)) << codes[i];
  }
}

// A stored login with a section whose first field carries attributes and
// input hints, a field the edit drops, a field whose kind the edit changes,
// a section entry that did not load and a planted key in a login field.
Item stored_login() {
  // These strength values are the opposite of what the edit carries (90, 0 and false), so a test
  // can tell kept from copied.
  auto overview = tev_json::Document::parse(R"({"title":"Old title","ps":40,"pbe":12.5,"pgrng":true})");
  auto details = tev_json::Document::parse(
      R"({"sections":[{"name":"s1","title":"Old","fields":[)"
      R"({"t":"pin","n":"f1","k":"concealed","v":"1234","a":{"guarded":"yes","x-keep":1},"inputTraits":{"keyboard":"NumberPad"}},)"
      R"({"t":"gone","n":"f2","k":"string","v":"bye"},{"t":"kind","n":"f3","k":"string","v":"s"}],"x-section":true},7],)"
      R"("fields":[{"value":"alice","id":"username","name":"username","type":"T","designation":"username","x-login":1},)"
      R"({"value":"pw1","id":"password","name":"password","type":"P","designation":"password"}],)"
      R"("notesPlain":"old notes"})");
  tev_model_item::ItemMetadata metadata;
  // The category decides what the merge takes: login fields are merged only for an item whose kind
  // is Login, so under another one the password edits in these tests would be ignored.
  metadata.category = tev_vq_schema::categories::Category::from("001");
  metadata.id = tev_uuid::Uuid<tev_uuid::Item>("item1");
  metadata.version = 9;
  metadata.favorite = true;
  metadata.fave_index = 3;
  metadata.state = tev_model_item::ItemState::Archived;
  metadata.created_at = 100;
  metadata.updated_at = 200;
  return Item::from_stored_documents(metadata, std::make_shared<const tev_json::Json>(overview.value().json()),
                                     std::make_shared<const tev_json::Json>(details.value().json()));
}

// The edit as a host record converts to it: entries made in memory.
Item edited_login(std::string password) {
  Item item;
  item.metadata.id = tev_uuid::Uuid<tev_uuid::Item>("item1");
  item.metadata.version = 1;
  item.metadata.category = tev_vq_schema::categories::Category::from("001");
  item.overview.title = "New title";
  item.overview.ps = 90;
  item.overview.pbe = 0.0f;
  item.overview.pgrng = false;
  Section section = Section::create("s1", "New");
  section.fields.push_back(SectionField::create("f1", "PIN", SectionFieldValue::Concealed{"5678"}));
  // Same id and text as the stored "f3", but concealed where that one is plain text. The field
  // types shown differ, so the two do not pair and this one enters as a new field.
  section.fields.push_back(SectionField::create("f3", "kind", SectionFieldValue::Concealed{"s"}));
  section.fields.push_back(SectionField::create("f4", "added", SectionFieldValue::Text{"new"}));
  item.details.sections.push_back(std::move(section));
  item.details.login_fields.push_back(LoginField{std::nullopt, "alice", "username", "username", "T", "username"});
  item.details.login_fields.push_back(LoginField{std::nullopt, std::move(password), "password", "password", "P", "password"});
  item.details.notes = "new notes";
  return item;
}

TEST(ItemUpdates, ApplyKeepsStoredEntriesThatStillMatch) {
  Item stored = stored_login();
  apply_item_updates(edited_login("pw1"), stored, 5000);

  EXPECT_EQ(stored.overview.title, "New title");
  EXPECT_EQ(stored.metadata.updated_at, 5000);
  EXPECT_EQ(stored.metadata.created_at, 100);
  EXPECT_EQ(stored.metadata.version, 9);
  EXPECT_TRUE(stored.metadata.favorite);
  EXPECT_EQ(stored.metadata.fave_index, 3);
  EXPECT_EQ(stored.metadata.state, tev_model_item::ItemState::Archived);
  // The password did not change: no history, the stored strength stays.
  EXPECT_TRUE(stored.details.password_history.empty());
  EXPECT_EQ(stored.overview.ps, 40);
  EXPECT_EQ(stored.overview.pbe, 12.5f);
  EXPECT_EQ(stored.overview.pgrng, true);

  ASSERT_EQ(stored.details.sections.size(), 1u);
  const Section& section = stored.details.sections[0];
  EXPECT_EQ(section.title, "New");
  // A source shows that the result is the stored section with the edit taken over it, not the
  // edit's own section.
  EXPECT_TRUE(section.source.has_value());
  ASSERT_EQ(section.fields.size(), 3u);
  EXPECT_EQ(section.fields[0].title, "PIN");
  // The changed value replaces the stored one, while the guard and keyboard belong to the field
  // around it and are left alone by the merge.
  EXPECT_EQ(section.fields[0].value, SectionFieldValue(SectionFieldValue::Concealed{"5678"}));
  EXPECT_TRUE(section.fields[0].guarded);
  EXPECT_EQ(section.fields[0].keyboard, tev_model_item::FieldInputKeyboard::NumberPad);
  EXPECT_FALSE(section.fields[1].source.has_value());  // another kind: a new entry
  EXPECT_FALSE(section.fields[2].source.has_value());
  // The entry 7 in the stored sections did not load as a section. The merge works on the loaded
  // sections alone, so it stays in its own list and is written back after "s1".
  ASSERT_EQ(stored.details.unrecognized_sections.size(), 1u);

  // Written back: the matched entries keep their stored JSON.
  auto written = tev_item_format::serialize_item(stored);
  ASSERT_TRUE(written.has_value());
  // Compares the whole text, so member order counts too. The unread "x-" members survive in
  // matched entries, "f2" is gone, and "f3" and "f4" are written with their four basic members
  // only.
  EXPECT_EQ(tev_json::dump(written.value().details).value(),
            R"({"sections":[{"name":"s1","title":"New","fields":[)"
            R"({"t":"PIN","n":"f1","k":"concealed","v":"5678","a":{"guarded":"yes","x-keep":1},"inputTraits":{"keyboard":"NumberPad"}},)"
            R"({"t":"kind","n":"f3","k":"concealed","v":"s"},{"t":"added","n":"f4","k":"string","v":"new"}],"x-section":true},7],)"
            R"("fields":[{"value":"alice","id":"username","name":"username","type":"T","designation":"username","x-login":1},)"
            R"({"value":"pw1","id":"password","name":"password","type":"P","designation":"password"}],)"
            R"("notesPlain":"new notes"})");
}

TEST(ItemUpdates, ChangedPasswordEntersTheHistoryAtNow) {
  Item stored = stored_login();
  apply_item_updates(edited_login("pw2"), stored, 5000);
  ASSERT_EQ(stored.details.password_history.size(), 1u);
  EXPECT_EQ(stored.details.password_history[0].value, "pw1");
  EXPECT_EQ(stored.details.password_history[0].time, 5000);
  EXPECT_EQ(stored.details.login_fields[1].value, "pw2");
  // The merge assigns just the value of a matched login field, so its place in the stored list is
  // kept.
  EXPECT_EQ(stored.details.login_fields[1].position, std::optional<std::size_t>(1));
  EXPECT_EQ(stored.overview.ps, 90);
  // Zero and false are taken from the edit like other values, not treated as absent.
  EXPECT_EQ(stored.overview.pbe, 0.0f);
  EXPECT_EQ(stored.overview.pgrng, false);

  // A password that goes away is kept in the history too.
  Item removed = stored_login();
  Item edit = edited_login("");
  // Drops the password field itself, so the empty password given above plays no part. The stored
  // field then has no partner and goes, leaving no designated password, which differs from "pw1"
  // and so enters it in the history.
  edit.details.login_fields.pop_back();
  apply_item_updates(std::move(edit), removed, 6000);
  ASSERT_EQ(removed.details.password_history.size(), 1u);
  EXPECT_EQ(removed.details.password_history[0].time, 6000);
  EXPECT_EQ(removed.details.login_fields.size(), 1u);
}

TEST(ItemUpdates, FirstPasswordTakesTheStrengthWithoutHistory) {
  Item stored = stored_login();
  // Without its password field the stored item has no designated password before the merge. The
  // edit's field finds no partner and is added as new, so there is a strength to copy but no old
  // password to record.
  stored.details.login_fields.pop_back();
  apply_item_updates(edited_login("pw9"), stored, 5000);
  EXPECT_TRUE(stored.details.password_history.empty());
  EXPECT_EQ(stored.overview.ps, 90);
  EXPECT_EQ(stored.overview.pgrng, false);
}

}  // namespace
}  // namespace tev_sdk_decrypted_item_api
