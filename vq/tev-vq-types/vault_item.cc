#include "vq/tev-vq-types/vault_item.h"

#include <utility>

#include "foundation/tev-json/json_map.h"
#include "vq/tev-vq-schema/category.h"
#include "vq/tev-vq-types/record_values.h"

namespace tev_vq_types::vault::item {

namespace {

// The nine keys of every item record; `rest` (when given) receives the
// members that are none of them.
template <class Extra>
tev::Result<void, tev_json::Error> read_item_fields(tev_json::Deserializer& d, VaultItemData<Extra>& r,
                                                    tev_json::Value::Object* rest) {
  tev_json::Record record{"VaultItemData", false, false};
  record.set_aside = rest;
  return tev_json::read_record(
      d, record, tev_json::field("uuid", r.uuid), tev_json::field("createdAt", r.created_at, read_timestamp),
      tev_json::field("updatedAt", r.updated_at, read_timestamp), tev_json::field_or_default("trashed", r.trashed),
      tev_json::field("templateUuid", r.template_uuid, tev_vq_schema::categories::read_template_uuid),
      tev_json::field_or_default("faveIndex", r.fave_index),
      tev_json::field("changerUuid", r.changer_uuid), tev_json::field("itemVersion", r.item_version),
      tev_json::field("encOverview", r.enc_overview));
}

// "encDetails" among the members set aside: exactly once.
tev::Result<tev_crypto_jweb::JweB, tev_json::Error> take_details(const tev_json::Value::Object& rest) {
  const tev_json::Value* found = nullptr;
  for (const tev_json::Member& member : rest) {
    if (member.key != "encDetails") continue;
    if (found != nullptr) return tev::Err(tev_json::Error::duplicate_field("encDetails"));
    found = &member.value;
  }
  if (found == nullptr) return tev::Err(tev_json::Error::missing_field("encDetails"));
  return tev_json::from_value<tev_crypto_jweb::JweB>(*found);
}

}  // namespace

tev::Result<VaultItemData<NoDetails>, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                                 tev_json::Tag<VaultItemData<NoDetails>>) {
  VaultItemData<NoDetails> r;
  TEV_TRY(read_item_fields(d, r, nullptr));
  return r;
}

tev::Result<VaultItemData<Details>, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                               tev_json::Tag<VaultItemData<Details>>) {
  VaultItemData<Details> r;
  tev_json::Value::Object rest;
  TEV_TRY(read_item_fields(d, r, &rest));
  auto details = take_details(rest);
  if (!details.has_value()) return tev::Err(d.place(std::move(details).error()));
  r.extra.enc_details = std::move(details).value();
  return r;
}

tev::Result<VaultItemDetailsResponse, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                                 tev_json::Tag<VaultItemDetailsResponse>) {
  VaultItemDetailsResponse r;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"VaultItemDetailsResponse"},
                                tev_json::field("contentVersion", r.content_version), tev_json::field("item", r.item)));
  return r;
}

void write_json(tev_json::Writer& w, const FileReference& reference) {
  w.begin_object();
  w.field("fileId", reference.file_id);
  w.field("signature", reference.signature);
  w.end_object();
}

void write_json(tev_json::Writer& w, const ItemPatch& patch) {
  w.begin_object();
  w.field("uuid", patch.uuid);
  w.field("itemVersion", patch.item_version);
  w.field("encOverview", patch.enc_overview);
  w.field("encDetails", patch.enc_details);
  if (patch.fave_index != 0) w.field("faveIndex", patch.fave_index);
  if (!patch.trashed.empty()) w.field("trashed", patch.trashed);
  w.field("templateUuid", patch.template_uuid);
  w.field("createdAt", patch.created_at.to_string());
  w.field("updatedAt", patch.updated_at.to_string());
  w.field("encryptedBy", patch.encrypted_by);
  if (!patch.file_references.empty()) w.field("fileReferences", patch.file_references);
  w.end_object();
}

namespace {

// null: none; an object: one entry per member, the later of two equal names kept.
template <class V>
tev::Result<std::optional<std::unordered_map<tev_uuid::Uuid<tev_uuid::Item>, V>>, tev_json::Error> read_item_map(
    tev_json::Deserializer& d) {
  TEV_ASSIGN_OR_RETURN(tev_json::Peek next, d.peek());
  if (next == tev_json::Peek::Null) {
    TEV_TRY(d.read_null());
    return std::nullopt;
  }
  std::unordered_map<tev_uuid::Uuid<tev_uuid::Item>, V> map;
  TEV_TRY(tev_json::read_map(d, "a map", [&](std::string key, tev_json::Deserializer& value)
                                             -> tev::Result<void, tev_json::Error> {
    TEV_ASSIGN_OR_RETURN(V v, tev_json::read<V>(value));
    map.insert_or_assign(tev_uuid::Uuid<tev_uuid::Item>(std::move(key)), std::move(v));
    return {};
  }));
  return std::optional(std::move(map));
}

}  // namespace

tev::Result<PatchVaultItemsResponse, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                                tev_json::Tag<PatchVaultItemsResponse>) {
  PatchVaultItemsResponse r;
  TEV_TRY(tev_json::read_record(
      d, tev_json::Record{"PatchVaultItemsResponse", false, false},
      tev_json::field("contentVersion", r.content_version),
      tev_json::field("updatedItems", r.updated_items, read_item_map<std::int64_t>),
      tev_json::field("failedItems", r.failed_items,
                      read_item_map<tev_vq_patch_item_failure_reason::PatchItemFailedReason>)));
  return r;
}

}  // namespace tev_vq_types::vault::item

namespace tev_vq_types::vault::file {

tev::Result<FileKeyResponse, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<FileKeyResponse>) {
  FileKeyResponse r;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"FileKeyResponse", false, false},
                                tev_json::field("fileId", r.file_id), tev_json::field("signingKey", r.signing_key)));
  return r;
}

}  // namespace tev_vq_types::vault::file
