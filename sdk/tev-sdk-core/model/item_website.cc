/*
 * Converts an item's website between JSON, the stored URL entry and the Website record. The
 * autofill behaviour has two readers: the strict one takes only known spellings, and the lenient
 * one, used inside Website, wraps it and turns its refusals into AnywhereOnWebsite. Writing goes
 * through the same spelling table as strict reading, so what is written reads back.
 */
#include "sdk/tev-sdk-core/model/item_website.h"

#include "sdk/tev-sdk-core/model/record_forms.h"

namespace tev_sdk_core::model::item_website {

namespace {

// Kept in the order of the AutofillBehavior enumerators; a new enumerator needs its spelling at
// the same position.
constexpr std::string_view kSpellings[] = {"AnywhereOnWebsite", "ExactDomain", "Never"};

// The value is read whole (so malformed JSON still fails) and then judged:
// whatever the enumeration's own reader would refuse becomes the default.
tev::Result<AutofillBehavior, tev_json::Error> read_lenient_behavior(tev_json::Deserializer& d) {
  TEV_ASSIGN_OR_RETURN(tev_json::Value value, d.read_value());
  tev_json::ValueDeserializer inner(value);
  auto behavior = tev_json::read<AutofillBehavior>(inner);
  // The strict reader's error is dropped here, so "never" or 2 gives AnywhereOnWebsite.
  if (!behavior.has_value()) return AutofillBehavior::AnywhereOnWebsite;
  return behavior.value();
}

}  // namespace

std::string_view spelling(AutofillBehavior behavior) { return internal::spelling_of(behavior, kSpellings); }

tev::Result<AutofillBehavior, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                         tev_json::Tag<AutofillBehavior>) {
  return internal::read_spelled<AutofillBehavior>(d, "AutofillBehavior", kSpellings);
}

Website Website::from_internal(tev_model_item::ItemUrl entry) {
  AutofillBehavior behavior = AutofillBehavior::AnywhereOnWebsite;
  switch (entry.mode) {
    case tev_model_item::UrlMode::Default: behavior = AutofillBehavior::AnywhereOnWebsite; break;
    case tev_model_item::UrlMode::Host: behavior = AutofillBehavior::ExactDomain; break;
    case tev_model_item::UrlMode::Never: behavior = AutofillBehavior::Never; break;
  }
  // The entry was taken by value, so its texts can be moved out without touching an object the
  // caller still holds.
  return Website{std::move(entry.url), std::move(entry.label), behavior};
}

void write_json(tev_json::Writer& w, AutofillBehavior behavior) { w.string(spelling(behavior)); }

tev::Result<Website, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<Website>) {
  Website site;
  // Leniency covers the value and not the key: the custom reader runs once a value is there, so a
  // missing "autofillBehavior" still fails.
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"Website"}, tev_json::field("url", site.url),
                                tev_json::field("label", site.label),
                                tev_json::field("autofillBehavior", site.autofill_behavior, read_lenient_behavior)));
  return site;
}

void write_json(tev_json::Writer& w, const Website& website) {
  w.begin_object();
  w.field("url", website.url);
  w.field("label", website.label);
  w.field("autofillBehavior", website.autofill_behavior);
  w.end_object();
}

}  // namespace tev_sdk_core::model::item_website
