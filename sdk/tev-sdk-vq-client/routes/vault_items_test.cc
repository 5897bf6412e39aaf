/*
 * Checks the JSON text of the batch and overview bodies in both directions, with no client or
 * server involved. Good input is read and its fields compared; bad input goes through read_error,
 * which pins the exact message and position.
 */
#include <gtest/gtest.h>

#include "foundation/tev-log/testing/log_capture.h"
#include "sdk/tev-sdk-vq-client/routes/vault.h"

namespace tev_sdk_vq_client::routes::vault {
namespace {

// Stands above kItem because constants in one file are initialised in order and kItem copies this
// text.
const std::string kEnvelope = R"({"cty":"b5+jwk+json","kid":"k1","enc":"A256GCM"})";
const std::string kItem = R"({"uuid":"i1","createdAt":"2024-05-01T10:00:00Z","updatedAt":"2024-05-01T10:00:00Z",)"
                          R"("templateUuid":"001","changerUuid":"u1","itemVersion":1,"encOverview":)" +
                          kEnvelope + R"(,"encDetails":)" + kEnvelope + "}";

// Gives "<read>" when the text is accepted, so an unexpected success shows up as a plain mismatch
// in the table loops.
template <class T>
std::string read_error(std::string_view text) {
  auto r = tev_json::from_text<T>(text);
  return r.has_value() ? "<read>" : r.error().display();
}

TEST(VaultItemsBatchRequest, Written) {
  EXPECT_EQ(tev_json::to_json_string(VaultItemsBatchRequest{}).value(), R"({"itemUuids":[]})");
  // "b" before "a" shows that the order is kept and not sorted; the quote shows that ids are
  // escaped.
  VaultItemsBatchRequest request{{tev_uuid::Uuid<tev_uuid::Item>("b"), tev_uuid::Uuid<tev_uuid::Item>("a\"q")}};
  EXPECT_EQ(tev_json::to_json_string(request).value(), R"({"itemUuids":["b","a\"q"]})");
}

TEST(VaultItemsBatchResponse, EmptyPlacesAndVersions) {
  // 4294967295 is the largest u32, and the table below refuses the next number up.
  auto r = tev_json::from_text<VaultItemsBatchResponse>(R"({"contentVersion":4294967295,"items":[null,)" + kItem + "]}");
  ASSERT_TRUE(r.has_value()) << r.error().display();
  ASSERT_EQ(r->items.size(), 2u);
  EXPECT_FALSE(r->items[0].has_value());
  EXPECT_EQ(r->items[1]->uuid.as_str(), "i1");
  // Columns count from 1 and point at the last character of the refused value: null fills columns
  // 29 to 32. A missing field is reported at the closing brace.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"contentVersion":1,"items":null})", "invalid type: null, expected a sequence at line 1 column 32"},
      {R"({"contentVersion":-1,"items":[]})", "invalid value: integer `-1`, expected u32 at line 1 column 20"},
      {R"({"contentVersion":4294967296,"items":[]})", "invalid value: integer `4294967296`, expected u32 at line 1 column 28"},
      {R"({"items":[]})", "missing field `contentVersion` at line 1 column 12"},
  };
  for (const auto& [json, expected] : cases) EXPECT_EQ(read_error<VaultItemsBatchResponse>(json), expected) << json;
}

TEST(VaultItemsOverviewsResponse, OptionalListsAndTheIncompleteWarning) {
  {
    tev_log::testing::ScopedLogCapture capture;
    // A version of -1 is accepted here, as this reply's field is signed, while the batch reply
    // refuses it.
    auto r = tev_json::from_text<VaultItemsOverviewsResponse>(R"({"contentVersion":-1,"batchComplete":true})");
    ASSERT_TRUE(r.has_value()) << r.error().display();
    EXPECT_FALSE(r->items.has_value());
    EXPECT_FALSE(r->deleted_item_uuids.has_value());
    EXPECT_TRUE(capture.records().empty());
  }
  {
    tev_log::testing::ScopedLogCapture capture;
    auto r = tev_json::from_text<VaultItemsOverviewsResponse>(
        R"({"contentVersion":2,"batchComplete":false,"deletedItemUuids":["d1"],"items":[)" + kItem + "]}");
    ASSERT_TRUE(r.has_value()) << r.error().display();
    EXPECT_FALSE(r->batch_complete);
    ASSERT_EQ(r->items->size(), 1u);
    EXPECT_EQ((*r->deleted_item_uuids)[0].as_str(), "d1");
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, tev_log::Level::Warn);
  }
  // A null entry is an error in this list, unlike in the batch reply.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"contentVersion":1,"batchComplete":true,"items":[null]})",
       "invalid type: null, expected struct VaultItemData at line 1 column 54"},
      {R"({})", "missing field `contentVersion` at line 1 column 2"},
      {R"({"contentVersion":1})", "missing field `batchComplete` at line 1 column 20"},
  };
  for (const auto& [json, expected] : cases) EXPECT_EQ(read_error<VaultItemsOverviewsResponse>(json), expected) << json;
}

}  // namespace
}  // namespace tev_sdk_vq_client::routes::vault
