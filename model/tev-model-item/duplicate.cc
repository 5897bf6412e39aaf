/*
 * Copies an item by value, then replaces the two lists whose entries carry positions with copies
 * that have none. The overloads nest: an item duplicates its details, and those duplicate their
 * lists entry by entry in the same order.
 */
#include "model/tev-model-item/duplicate.h"

namespace tev_model_item {

LoginField duplicate(const LoginField& field) {
  LoginField copy = field;
  copy.position.reset();
  return copy;
}

std::vector<LoginField> duplicate(const std::vector<LoginField>& fields) {
  std::vector<LoginField> out;
  out.reserve(fields.size());
  for (const LoginField& field : fields) out.push_back(duplicate(field));
  return out;
}

std::vector<PasswordHistory> duplicate(const std::vector<PasswordHistory>& history) {
  std::vector<PasswordHistory> out;
  out.reserve(history.size());
  // Built member by member, so a field added to PasswordHistory must be added here too.
  for (const PasswordHistory& entry : history) out.push_back(PasswordHistory{std::nullopt, entry.value, entry.time});
  return out;
}

ItemDetails duplicate(const ItemDetails& details) {
  ItemDetails copy = details;
  copy.password_history = duplicate(details.password_history);
  copy.login_fields = duplicate(details.login_fields);
  return copy;
}

Item duplicate(const Item& item) {
  return Item{item.metadata, item.overview, duplicate(item.details), nullptr, nullptr};
}

}  // namespace tev_model_item
