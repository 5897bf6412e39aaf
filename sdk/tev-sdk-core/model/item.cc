#include "sdk/tev-sdk-core/model/item.h"

#include "sdk/tev-sdk-core/model/record_forms.h"

namespace tev_sdk_core::model::item {

using internal::read_nullable_list;
using internal::read_timestamp;

tev::Result<Item, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<Item>) {
  Item it;
  TEV_TRY(tev_json::read_record(
      d, tev_json::Record{"Item"}, tev_json::field("id", it.id), tev_json::field("title", it.title),
      tev_json::field("category", it.category), tev_json::field("vaultId", it.vault_id),
      tev_json::field("fields", it.fields, read_nullable_list<ItemField>),
      tev_json::field("sections", it.sections, read_nullable_list<ItemSection>), tev_json::field("notes", it.notes),
      tev_json::field("tags", it.tags, read_nullable_list<std::string>),
      tev_json::field("websites", it.websites, read_nullable_list<Website>), tev_json::field("version", it.version),
      tev_json::field("files", it.files, read_nullable_list<ItemFile>), tev_json::field("document", it.document),
      tev_json::field("createdAt", it.created_at, read_timestamp),
      tev_json::field("updatedAt", it.updated_at, read_timestamp)));
  return it;
}

tev::Result<ItemCreateParams, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                         tev_json::Tag<ItemCreateParams>) {
  ItemCreateParams p;
  // The optional values may also be left off the end of the array form.
  TEV_TRY(tev_json::read_record(
      d, tev_json::Record{"ItemCreateParams"}, tev_json::field("category", p.category),
      tev_json::field("vaultId", p.vault_id), tev_json::field("title", p.title),
      tev_json::field_or_default("fields", p.fields), tev_json::field_or_default("sections", p.sections),
      tev_json::field_or_default("notes", p.notes), tev_json::field_or_default("tags", p.tags),
      tev_json::field_or_default("websites", p.websites), tev_json::field_or_default("files", p.files),
      tev_json::field_or_default("document", p.document)));
  return p;
}

void write_json(tev_json::Writer& w, const Item& item) {
  w.begin_object();
  w.field("id", item.id);
  w.field("title", item.title);
  w.field("category", item.category);
  w.field("vaultId", item.vault_id);
  w.field("fields", item.fields);
  w.field("sections", item.sections);
  w.field("notes", item.notes);
  w.field("tags", item.tags);
  w.field("websites", item.websites);
  w.field("version", item.version);
  w.field("files", item.files);
  w.field("document", item.document);
  internal::write_timestamp(w, "createdAt", item.created_at);
  internal::write_timestamp(w, "updatedAt", item.updated_at);
  w.end_object();
}

bool is_valid_uuid(std::string_view text) {
  if (text.size() != 26) return false;
  for (const char c : text) {
    const bool lower = c >= 'a' && c <= 'z';
    const bool digit = c >= '0' && c <= '9';
    if (!lower && !digit) return false;
  }
  return true;
}

}  // namespace tev_sdk_core::model::item
