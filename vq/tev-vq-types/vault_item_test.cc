#include "vq/tev-vq-types/vault_item.h"

#include <gtest/gtest.h>

#include "vq/tev-vq-types/record_test_util.h"

namespace tev_vq_types::vault::item {
namespace {

using testing::kEnvelope;
using testing::read_error;
using testing::with;
using testing::written;

using ItemRecord = VaultItemData<Details>;
using OverviewRecord = VaultItemData<NoDetails>;

// The seven required keys of every item record.
const std::string kBase = R"({"uuid":"i1","createdAt":"2024-05-01T10:00:00+02:00","updatedAt":"2024-05-01T08:00:00Z",)"
                          R"("templateUuid":"001","changerUuid":"u1","itemVersion":-1,"encOverview":)" +
                          std::string(kEnvelope) + "}";
const std::string kDetails = R"("encDetails":)" + std::string(kEnvelope);

TEST(VaultItemData, DefaultsAndKeptOffsets) {
  auto r = tev_json::from_text<ItemRecord>(with(kBase, kDetails));
  ASSERT_TRUE(r.has_value()) << r.error().display();
  EXPECT_EQ(r->trashed, "");
  EXPECT_EQ(r->fave_index, 0);
  EXPECT_EQ(r->item_version, -1);
  EXPECT_EQ(r->created_at.to_string(), "2024-05-01T10:00:00+02:00");
  EXPECT_EQ(r->template_uuid.as_str(), "001");
  EXPECT_EQ(r->extra.enc_details.kid.text(), "k1");

  auto overview = tev_json::from_text<OverviewRecord>(with(kBase, kDetails + R"(,"other":[{}])"));
  ASSERT_TRUE(overview.has_value()) << overview.error().display();
  auto empty_ids = tev_json::from_text<OverviewRecord>(with(kBase, R"("x":1)").replace(9, 2, ""));
  ASSERT_TRUE(empty_ids.has_value()) << empty_ids.error().display();
  EXPECT_EQ(empty_ids->uuid.as_str(), "");
}

TEST(VaultItemData, FieldRules) {
  std::string no_uuid = kBase;
  no_uuid.replace(0, 13, "{");
  std::string date_only = kBase;
  date_only.replace(date_only.find("2024-05-01T10:00:00+02:00"), 25, "2024-05-01");
  std::string number_time = kBase;
  number_time.replace(number_time.find(R"("2024-05-01T10:00:00+02:00")"), 27, "1714550400");
  std::string float_version = kBase;
  float_version.replace(float_version.find("-1,"), 2, "3.0");
  const testing::Case cases[] = {
      {with(kBase, R"("trashed":null,)" + kDetails), "invalid type: null, expected a string at line 1 column 222"},
      {with(kBase, R"("faveIndex":null,)" + kDetails), "invalid type: null, expected i64 at line 1 column 224"},
      {kBase, "missing field `encDetails` at line 1 column 208"},
      {no_uuid, "missing field `uuid` at line 1 column 196"},
      {with(kBase, kDetails + "," + kDetails), "duplicate field `encDetails` at line 1 column 332"},
      {with(kBase, R"("uuid":"i2")"), "duplicate field `uuid` at line 1 column 214"},
      {with(date_only, kDetails), "<date>"},
      {with(number_time, kDetails), "invalid type: integer `1714550400`, expected a string at line 1 column 35"},
      {with(float_version, kDetails), "invalid type: floating point `3.0`, expected i64 at line 1 column 145"},
      {with(kBase, R"("encDetails":null)"), "invalid type: null, expected struct JweB at line 1 column 226"},
      {"[]", "invalid type: sequence, expected struct VaultItemData at line 1 column 2"},
      {"null", "invalid type: null, expected struct VaultItemData at line 1 column 4"},
  };
  for (const auto& c : cases) {
    const std::string got = read_error<ItemRecord>(c.json);
    if (c.expected == "<date>") {
      EXPECT_NE(got.find("at line 1"), std::string::npos) << got;
    } else {
      EXPECT_EQ(got, c.expected) << c.json;
    }
  }
}

TEST(VaultItemDetailsResponse, Reads) {
  auto r = tev_json::from_text<VaultItemDetailsResponse>(R"({"item":)" + with(kBase, kDetails) + R"(,"contentVersion":-1})");
  ASSERT_TRUE(r.has_value()) << r.error().display();
  EXPECT_EQ(r->content_version, -1);
  EXPECT_EQ(r->item.uuid.as_str(), "i1");
  EXPECT_EQ(read_error<VaultItemDetailsResponse>("{}"), "missing field `contentVersion` at line 1 column 2");
  EXPECT_EQ(read_error<VaultItemDetailsResponse>(R"({"contentVersion":1,"item":)" + kBase + "}"),
            "missing field `encDetails` at line 1 column 235");
}

TEST(ItemPatch, WrittenWithItsOmissions) {
  auto envelope = tev_crypto_jweb::JweB::from_text(kEnvelope).value();
  ItemPatch patch;
  patch.uuid = tev_uuid::Uuid<tev_uuid::Item>("i1");
  patch.item_version = 2;
  patch.enc_overview = envelope;
  patch.enc_details = envelope;
  patch.trashed = "N";
  patch.template_uuid = tev_uuid::Uuid<tev_uuid::Template>::from_static("001");
  patch.created_at = tev_time::Rfc3339Timestamp::parse("2024-05-01T10:20:30Z").value();
  patch.updated_at = tev_time::Rfc3339Timestamp::parse("2024-05-02T10:20:30Z").value();
  patch.encrypted_by = tev_crypto_kid::KeyId::from_cow("vk1");
  const std::string env(kEnvelope);
  EXPECT_EQ(written(patch), R"({"uuid":"i1","itemVersion":2,"encOverview":)" + env + R"(,"encDetails":)" + env +
                                R"(,"trashed":"N","templateUuid":"001","createdAt":"2024-05-01T10:20:30Z",)"
                                R"("updatedAt":"2024-05-02T10:20:30Z","encryptedBy":"vk1"})");

  patch.fave_index = 1000;
  patch.item_version = -3;
  patch.file_references.push_back({tev_uuid::Uuid<tev_uuid::File>("f\"1"), "sig"});
  EXPECT_EQ(written(patch), R"({"uuid":"i1","itemVersion":-3,"encOverview":)" + env + R"(,"encDetails":)" + env +
                                R"(,"faveIndex":1000,"trashed":"N","templateUuid":"001","createdAt":"2024-05-01T10:20:30Z",)"
                                R"("updatedAt":"2024-05-02T10:20:30Z","encryptedBy":"vk1",)"
                                R"("fileReferences":[{"fileId":"f\"1","signature":"sig"}]})");

  patch.trashed.clear();
  patch.fave_index = 0;
  patch.file_references.clear();
  EXPECT_EQ(written(patch), R"({"uuid":"i1","itemVersion":-3,"encOverview":)" + env + R"(,"encDetails":)" + env +
                                R"(,"templateUuid":"001","createdAt":"2024-05-01T10:20:30Z",)"
                                R"("updatedAt":"2024-05-02T10:20:30Z","encryptedBy":"vk1"})");
  EXPECT_EQ(written(std::vector<ItemPatch>()), "[]");
}

TEST(PatchVaultItemsResponse, MapsAndReasons) {
  auto bare = tev_json::from_text<PatchVaultItemsResponse>(R"({"contentVersion":7})");
  ASSERT_TRUE(bare.has_value());
  EXPECT_FALSE(bare->updated_items.has_value());
  EXPECT_FALSE(bare->failed_items.has_value());

  auto empty = tev_json::from_text<PatchVaultItemsResponse>(R"({"x":[1],"contentVersion":7,"updatedItems":{},"failedItems":null})");
  ASSERT_TRUE(empty.has_value());
  ASSERT_TRUE(empty->updated_items.has_value());
  EXPECT_TRUE(empty->updated_items->empty());
  EXPECT_FALSE(empty->failed_items.has_value());

  auto full = tev_json::from_text<PatchVaultItemsResponse>(
      R"({"updatedItems":{"a":2147483648,"b":1,"b":5},"contentVersion":-7,)"
      R"("failedItems":{"c1":1,"c100":100,"c101":101,"c103":103,"c104":104,"c105":105,"c106":106,)"
      R"("u0":0,"u2":2,"u102":102,"u107":107}})");
  ASSERT_TRUE(full.has_value()) << full.error().display();
  const auto& updated = *full->updated_items;
  EXPECT_EQ(updated.at(tev_uuid::Uuid<tev_uuid::Item>("a")), 2147483648);
  EXPECT_EQ(updated.at(tev_uuid::Uuid<tev_uuid::Item>("b")), 5);
  using Reason = tev_vq_patch_item_failure_reason::PatchItemFailedReason;
  const auto& failed = *full->failed_items;
  const std::pair<const char*, Reason::Kind> named[] = {
      {"c1", Reason::Kind::SessionExpired},      {"c100", Reason::Kind::BadRequestBody},
      {"c101", Reason::Kind::InsufficientPermissions}, {"c103", Reason::Kind::InternalServerError},
      {"c104", Reason::Kind::RaceCondition},     {"c105", Reason::Kind::FileNotFound},
      {"c106", Reason::Kind::ItemTooBig},
  };
  for (const auto& [id, kind] : named) EXPECT_EQ(failed.at(tev_uuid::Uuid<tev_uuid::Item>(id)).kind(), kind) << id;
  for (int code : {0, 2, 102, 107}) {
    const Reason r = failed.at(tev_uuid::Uuid<tev_uuid::Item>("u" + std::to_string(code)));
    EXPECT_EQ(r.kind(), Reason::Kind::Unrecognized);
    EXPECT_EQ(r.code(), code);
  }
}

TEST(PatchVaultItemsResponse, Failures) {
  const testing::Case cases[] = {
      {R"({"contentVersion":7,"failedItems":{"a":"100"}})", "invalid type: string \"100\", expected i32 at line 1 column 44"},
      {R"({"contentVersion":7.0})", "invalid type: floating point `7.0`, expected i64 at line 1 column 21"},
      {R"({"updatedItems":{},"failedItems":{}})", "missing field `contentVersion` at line 1 column 36"},
      {R"({"contentVersion":1,"updatedItems":[]})", "invalid type: sequence, expected a map at line 1 column 35"},
      {R"({"contentVersion":1,"contentVersion":2})", "duplicate field `contentVersion` at line 1 column 36"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_error<PatchVaultItemsResponse>(c.json), c.expected) << c.json;
}

TEST(FileKeyResponse, Reads) {
  auto r = tev_json::from_text<file::FileKeyResponse>(
      R"({"signingKey":{"kty":"oct","kid":"fk","alg":"A256GCM","k":"AAAA"},"fileId":"f1","x":null})");
  ASSERT_TRUE(r.has_value()) << r.error().display();
  EXPECT_EQ(r->file_id.as_str(), "f1");
  EXPECT_EQ(r->signing_key.kid.text(), "fk");
  EXPECT_EQ(read_error<file::FileKeyResponse>(R"({"fileId":"f1"})"), "missing field `signingKey` at line 1 column 15");
  EXPECT_EQ(read_error<file::FileKeyResponse>(R"({})"), "missing field `fileId` at line 1 column 2");
}

}  // namespace
}  // namespace tev_vq_types::vault::item
