// Duplication: a deep copy in which every stored position is cleared and the
// stored documents are dropped, so that a save writes everything afresh into
// the documents it is given (new items, item shares). Nothing is renewed: ids,
// keys, times and values stay as they are.
#ifndef TEV_MODEL_TEV_MODEL_ITEM_DUPLICATE_H_
#define TEV_MODEL_TEV_MODEL_ITEM_DUPLICATE_H_

#include <vector>

#include "model/tev-model-item/item.h"
#include "model/tev-model-item/item_details.h"

namespace tev_model_item {

LoginField duplicate(const LoginField& field);
std::vector<LoginField> duplicate(const std::vector<LoginField>& fields);
std::vector<PasswordHistory> duplicate(const std::vector<PasswordHistory>& history);
ItemDetails duplicate(const ItemDetails& details);
Item duplicate(const Item& item);

}  // namespace tev_model_item

#endif  // TEV_MODEL_TEV_MODEL_ITEM_DUPLICATE_H_
