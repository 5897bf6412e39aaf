#include "model/tev-model-item/item.h"

#include <algorithm>
#include <utility>

namespace tev_model_item {

namespace {

bool same_document(const std::shared_ptr<const Json>& a, const std::shared_ptr<const Json>& b) {
  if (a == b) return true;
  return a != nullptr && b != nullptr && *a == *b;
}

}  // namespace

Item Item::from_stored_documents(ItemMetadata metadata, std::shared_ptr<const Json> overview,
                                 std::shared_ptr<const Json> details) {
  ItemDetails loaded_details = ItemDetails::from_raw_parts(details);
  ItemOverview loaded_overview = ItemOverview::from_raw_parts(metadata.id, overview);
  return Item{std::move(metadata), std::move(loaded_overview), std::move(loaded_details), std::move(overview),
              std::move(details)};
}

Section* Item::add_section(std::string name, std::string title) {
  for (const Section& section : details.sections) {
    if (section.name == name) return nullptr;
  }
  details.sections.push_back(Section::create(std::move(name), std::move(title)));
  return &details.sections.back();
}

void Item::add_password_history(std::string value, std::int64_t time) {
  auto& history = details.password_history;
  for (const PasswordHistory& entry : history) {
    if (entry.time == time && entry.value == value) return;
  }
  history.push_back(PasswordHistory{std::nullopt, std::move(value), time});
  std::stable_sort(history.begin(), history.end(),
                   [](const PasswordHistory& a, const PasswordHistory& b) { return a.time > b.time; });
}

bool operator==(const Item& a, const Item& b) {
  return a.metadata == b.metadata && a.overview == b.overview && a.details == b.details &&
         same_document(a.stored_overview, b.stored_overview) && same_document(a.stored_details, b.stored_details);
}

}  // namespace tev_model_item
