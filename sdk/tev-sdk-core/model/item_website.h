// One website of an item: its address, its label, and how autofill matches it.
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_WEBSITE_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_WEBSITE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "model/tev-model-item/item_overview.h"

namespace tev_sdk_core::model::item_website {

enum class AutofillBehavior : std::uint8_t {
  AnywhereOnWebsite,
  ExactDomain,
  Never,
};

std::string_view spelling(AutofillBehavior behavior);

// The enumeration's own reader: the exact spelling or {"Spelling": null};
// anything else is the reader's error. Websites read it leniently instead.
tev::Result<AutofillBehavior, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                         tev_json::Tag<AutofillBehavior>);
void write_json(tev_json::Writer& w, AutofillBehavior behavior);

struct Website {
  std::string url;    // "url": as stored, its form is not tested
  std::string label;  // "label"
  AutofillBehavior autofill_behavior = AutofillBehavior::AnywhereOnWebsite;  // "autofillBehavior"

  // The website of a stored URL entry: its texts moved over, its mode mapped
  // one to one (default, exact host, never); the stored object is dropped.
  static Website from_internal(tev_model_item::ItemUrl entry);

  friend bool operator==(const Website&, const Website&) = default;
};

// "autofillBehavior" must be present, but a value that does not read as a
// behaviour (null, another case, a number, ...) gives AnywhereOnWebsite.
tev::Result<Website, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<Website>);
void write_json(tev_json::Writer& w, const Website& website);

}  // namespace tev_sdk_core::model::item_website

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_WEBSITE_H_
