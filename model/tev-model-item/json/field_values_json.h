// The values of section fields as their field objects store them: "v", and
// for dates, month-years, e-mails and SSH keys one key of the attributes
// object "a" ("alertAt", "provider", "sshKeyAttributes").
#ifndef TEV_MODEL_TEV_MODEL_ITEM_JSON_FIELD_VALUES_JSON_H_
#define TEV_MODEL_TEV_MODEL_ITEM_JSON_FIELD_VALUES_JSON_H_

#include <optional>
#include <string>
#include <string_view>

#include "model/tev-model-item/json/json_edit.h"
#include "model/tev-model-item/section_field_value.h"

namespace tev_model_item::json {

// The text of "v", borrowed or copied; empty when "v" is absent or not a string.
std::string_view section_field_value_str(const Json& field);
std::string section_field_value_string(const Json& field);

// The value of a field object of kind `kind` with id `id`. A managed
// application whose "v" does not read logs its error record and gives
// Unrecognized.
SectionFieldValue load_section_field_value(std::string_view kind, std::string_view id, const Json& field);

// The stored kind of a value; none for Unrecognized (its "k" and "v" stay).
std::optional<std::string_view> kind_of(const SectionFieldValue& value);

// Writes "k" and "v" of the value into the field object.
void save_section_field_value(Json& field, const SectionFieldValue& value, KeepUnread keep);
// Writes the kind's own key of "a" (dates, month-years, e-mails, SSH keys);
// `stored_field` is the field object as loaded (null for fields made in
// memory), for the rule of `keep`.
void save_section_field_value_attribute(Json& attributes, const SectionFieldValue& value, const Json* stored_field,
                                        KeepUnread keep);

// Readers of the structured values.
std::optional<DatedValue<std::int64_t>> section_field_value_date(const Json& field);
std::optional<DatedValue<MonthYear>> section_field_value_month_year(const Json& field);
SectionFieldAddress load_section_field_address(const Json& v);
FormattedText load_formatted_text_attributes(const Json* v);
std::optional<EmailProvider> section_field_email_provider(const Json* attributes);

}  // namespace tev_model_item::json

#endif  // TEV_MODEL_TEV_MODEL_ITEM_JSON_FIELD_VALUES_JSON_H_
