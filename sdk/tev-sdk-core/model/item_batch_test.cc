#include "sdk/tev-sdk-core/model/item_batch.h"

#include <gtest/gtest.h>

#include "sdk/tev-sdk-core/model/model_test_util.h"

namespace tev_sdk_core::model::item_batch {
namespace {

using tev_sdk_decrypted_item_api::PatchItemFailedReason;
using testing::written;
using ItemId = tev_uuid::Uuid<tev_uuid::Item>;
using Kind = ItemUpdateFailureReason::Kind;

TEST(Response, BothKeysAlwaysContentFirst) {
  EXPECT_EQ(written(ItemsDeleteAllElement{}), R"({"content":null,"error":null})");
  EXPECT_EQ(written(ItemsDeleteAllElement::success(Empty{})), R"({"content":null,"error":null})");
  EXPECT_EQ(written(ItemsDeleteAllElement::failure(ItemUpdateFailureReason::of(Kind::ItemStatusTooBig))),
            R"({"content":null,"error":{"type":"itemStatusTooBig"}})");
}

TEST(ItemsGetAllError, SpellingsAndMessage) {
  EXPECT_EQ(written(ItemsGetAllError::item_not_found()), R"({"type":"itemNotFound"})");
  EXPECT_EQ(written(ItemsGetAllError::internal("")), R"({"type":"internal","message":""})");
  EXPECT_EQ(written(ItemsGetAllError::internal("boom \"x\"")), R"({"type":"internal","message":"boom \"x\""})");
}

TEST(ItemUpdateFailureReason, EverySpelling) {
  struct Case {
    ItemUpdateFailureReason reason;
    const char* json;
  };
  const Case cases[] = {
      {ItemUpdateFailureReason::validation_error("bad"), R"({"type":"itemValidationError","message":"bad"})"},
      {ItemUpdateFailureReason::of(Kind::ItemStatusPermissionError), R"({"type":"itemStatusPermissionError"})"},
      {ItemUpdateFailureReason::of(Kind::ItemStatusIncorrectItemVersion),
       R"({"type":"itemStatusIncorrectItemVersion"})"},
      {ItemUpdateFailureReason::of(Kind::ItemStatusFileNotFound), R"({"type":"itemStatusFileNotFound"})"},
      {ItemUpdateFailureReason::of(Kind::ItemStatusTooBig), R"({"type":"itemStatusTooBig"})"},
      {ItemUpdateFailureReason::of(Kind::ItemNotFound), R"({"type":"itemNotFound"})"},
      {ItemUpdateFailureReason::internal("x"), R"({"type":"internal","message":"x"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(written(c.reason), c.json);
}

TEST(ItemUpdateFailureReason, FromEveryPatchReason) {
  struct Case {
    PatchItemFailedReason reason;
    const char* json;
  };
  const Case cases[] = {
      {PatchItemFailedReason::SessionExpired,
       R"({"type":"internal","message":"operation failed due to inactive session"})"},
      {PatchItemFailedReason::BadRequestBody, R"({"type":"internal","message":"bad request sent to the server"})"},
      {PatchItemFailedReason::MissingPermission, R"({"type":"itemStatusPermissionError"})"},
      {PatchItemFailedReason::ServerError, R"({"type":"internal","message":"internal server error"})"},
      {PatchItemFailedReason::ItemVersionConflict, R"({"type":"itemStatusIncorrectItemVersion"})"},
      {PatchItemFailedReason::FileNotFound, R"({"type":"itemStatusFileNotFound"})"},
      {PatchItemFailedReason::ItemTooBig, R"({"type":"itemStatusTooBig"})"},
      {PatchItemFailedReason::UnknownFailure, R"({"type":"internal","message":"an unknown error occurred"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(written(ItemUpdateFailureReason::from(c.reason)), c.json);
}

TEST(ItemsDeleteAllResponse, AssembledFromRequestedAndProcessedIds) {
  EXPECT_EQ(written(ItemsDeleteAllResponse::from_internal({}, {}, {})), R"({"individualResponses":{}})");

  const ItemId gone("gone"), kept("kept"), missing("missing");
  auto r = ItemsDeleteAllResponse::from_internal({gone, missing, kept, gone}, {kept, gone},
                                                 {PatchItemFailedReason::ItemVersionConflict, std::nullopt});
  ASSERT_EQ(r.individual_responses.size(), 3u);
  EXPECT_EQ(written(r.individual_responses.at("gone")), R"({"content":null,"error":null})");
  EXPECT_EQ(written(r.individual_responses.at("missing")), R"({"content":null,"error":{"type":"itemNotFound"}})");
  EXPECT_EQ(written(r.individual_responses.at("kept")),
            R"({"content":null,"error":{"type":"itemStatusIncorrectItemVersion"}})");

  // Statuses pair with processed ids by position; the shorter list bounds them.
  auto short_statuses =
      ItemsDeleteAllResponse::from_internal({gone, kept}, {gone, kept}, {PatchItemFailedReason::SessionExpired});
  EXPECT_EQ(written(short_statuses.individual_responses.at("gone")),
            R"({"content":null,"error":{"type":"internal","message":"operation failed due to inactive session"}})");
  EXPECT_EQ(written(short_statuses.individual_responses.at("kept")),
            R"({"content":null,"error":{"type":"itemNotFound"}})");

  auto one = ItemsDeleteAllResponse::from_internal({gone}, {gone}, {std::nullopt});
  EXPECT_EQ(written(one), R"({"individualResponses":{"gone":{"content":null,"error":null}}})");
}

TEST(ItemsGetAllResponse, ElementsInOrder) {
  auto item = testing::read_value<item::Item>(
      R"(["i","t","Login","v",null,null,"",null,null,1,null,null,"2024-05-01T10:00:00Z","2024-05-01T10:00:00Z"])");
  ASSERT_TRUE(item.has_value());
  const std::string item_json = written(item.value());
  ItemsGetAllResponse r{{ItemsGetAllElement::success(item.value()), ItemsGetAllElement::failure(ItemsGetAllError::item_not_found())}};
  EXPECT_EQ(written(r), R"({"individualResponses":[{"content":)" + item_json +
                            R"(,"error":null},{"content":null,"error":{"type":"itemNotFound"}}]})");
  ItemsUpdateAllResponse u{{ItemsUpdateAllElement::failure(ItemUpdateFailureReason::validation_error("no title"))}};
  EXPECT_EQ(written(u),
            R"({"individualResponses":[{"content":null,"error":{"type":"itemValidationError","message":"no title"}}]})");
}

}  // namespace
}  // namespace tev_sdk_core::model::item_batch
