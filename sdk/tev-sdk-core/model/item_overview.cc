/*
 * Writes ItemOverview as a JSON object and reads ItemListFilter from its tagged JSON form. The
 * reader first resolves the variant through the shared tagging description, then hands the content
 * to a callback that fills the filter.
 */
#include "sdk/tev-sdk-core/model/item_overview.h"

#include "sdk/tev-sdk-core/model/record_forms.h"

namespace tev_sdk_core::model::item_overview {

namespace {
// A variant's position here is also its index in JSON, so 0 means ByState; reordering would change
// what numeric tags select.
constexpr std::string_view kFilterVariants[] = {"ByState"};
const tev_json::AdjacentTagging kFilterTagging{"ItemListFilter", tev_json::Variants{"ItemListFilter", kFilterVariants},
                                               "type", "content"};
}  // namespace

void write_json(tev_json::Writer& w, const ItemOverview& overview) {
  w.begin_object();
  w.field("id", overview.id);
  w.field("title", overview.title);
  w.field("category", overview.category);
  w.field("vaultId", overview.vault_id);
  w.field("websites", overview.websites);
  w.field("tags", overview.tags);
  internal::write_timestamp(w, "createdAt", overview.created_at);
  internal::write_timestamp(w, "updatedAt", overview.updated_at);
  w.field("state", overview.state);
  w.end_object();
}

// The callback ignores the variant index because ByState is the only one. A second variant would
// need a branch on it.
tev::Result<ItemListFilter, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ItemListFilter>) {
  return internal::read_adjacently_tagged_by_name_or_index<ItemListFilter>(
      d, kFilterTagging,
      [](std::size_t, tev_json::Deserializer* content) -> tev::Result<ItemListFilter, tev_json::Error> {
        // A null pointer means the tag was read but no content came with it.
        if (content == nullptr) return tev::Err(tev_json::Error::missing_field("content"));
        ItemListFilter filter;
        TEV_TRY(tev_json::read_record(
            *content,
            tev_json::Record{"ItemListFilter::ByState", false, false, tev_json::RecordKind::StructVariant},
            tev_json::field("active", filter.by_state.active), tev_json::field("archived", filter.by_state.archived)));
        return filter;
      });
}

}  // namespace tev_sdk_core::model::item_overview
