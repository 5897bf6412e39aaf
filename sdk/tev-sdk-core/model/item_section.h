// One section of an item: a titled group of fields, named by its id.
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_SECTION_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_SECTION_H_

#include <string>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"

namespace tev_sdk_core::model::item_section {

struct ItemSection {
  std::string id;     // "id"
  std::string title;  // "title"; any text, the empty one too

  friend bool operator==(const ItemSection&, const ItemSection&) = default;
};

tev::Result<ItemSection, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ItemSection>);
void write_json(tev_json::Writer& w, const ItemSection& section);

}  // namespace tev_sdk_core::model::item_section

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_SECTION_H_
