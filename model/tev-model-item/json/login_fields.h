// The login fields of the details ("fields") and the password history
// ("passwordHistory").
//
// Each loaded record remembers its index in the stored array. Saving walks
// the array like every other list: the records in list order, each written
// over a copy of the element stored at its index (when that is an object;
// a new object otherwise), and the stored elements that gave no record back
// at their indices. Saved into an empty object this writes every record as a
// new object, in list order.
#ifndef TEV_MODEL_TEV_MODEL_ITEM_JSON_LOGIN_FIELDS_H_
#define TEV_MODEL_TEV_MODEL_ITEM_JSON_LOGIN_FIELDS_H_

#include <cstddef>
#include <optional>
#include <vector>

#include "model/tev-model-item/item_details.h"
#include "model/tev-model-item/json/json_edit.h"

namespace tev_model_item::json {

// {"value", "id", "name", "type", "designation"}: each of the four texts its
// string or empty, and no record when none of them is a string; a
// designation only when it is a non-empty string.
std::optional<LoginField> load_login_field(std::size_t index, const Json& entry);
// Every element of "fields"; an element that gives no record is dropped with
// the warn record "unable to load LoginField as object".
std::vector<LoginField> load_login_fields(const Json& details);
void save_login_fields(Json& details, const std::vector<LoginField>& fields, KeepUnread keep = KeepUnread::off());

// {"value", "time"}: "time" a signed 64-bit integer, else no record after the
// warn record "invalid time value for PasswordHistory item".
std::optional<PasswordHistory> load_password_history_item(std::size_t index, const Json& entry);
// Every element of "passwordHistory"; an element that gives no record is
// dropped with the warn record "unable to load invalid PasswordHistory object data".
std::vector<PasswordHistory> load_password_history(const Json& details);
void save_password_history(Json& details, const std::vector<PasswordHistory>& history,
                           KeepUnread keep = KeepUnread::off());

}  // namespace tev_model_item::json

#endif  // TEV_MODEL_TEV_MODEL_ITEM_JSON_LOGIN_FIELDS_H_
