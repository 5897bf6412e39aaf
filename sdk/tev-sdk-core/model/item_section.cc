/*
 * Carries an item section between JSON and its struct; the reader and the writer spell the same
 * two keys, so a rename must be made in both or written records stop reading back.
 */
#include "sdk/tev-sdk-core/model/item_section.h"

namespace tev_sdk_core::model::item_section {

tev::Result<ItemSection, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ItemSection>) {
  ItemSection s;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"ItemSection"}, tev_json::field("id", s.id),
                                tev_json::field("title", s.title)));
  return s;
}

void write_json(tev_json::Writer& w, const ItemSection& section) {
  w.begin_object();
  w.field("id", section.id);
  w.field("title", section.title);
  w.end_object();
}

}  // namespace tev_sdk_core::model::item_section
