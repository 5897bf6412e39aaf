/*
 * Flattens an item's sections into a list of name, value and masked flag, and writes that list as
 * JSON. The response writer hands the vector to the JSON writer.
 */
#include "sdk/tev-sdk-core/model/environment.h"

namespace tev_sdk_core::model_beta::environment {

std::vector<EnvironmentVariable> EnvironmentVariable::from_section_fields(const tev_model_item::Item& item) {
  std::vector<EnvironmentVariable> variables;
  for (const auto& section : item.details.sections) {
    for (const auto& field : section.fields) {
      // The get_if result is used just as a type test: non-null means the field holds a Concealed
      // value. The text is copied either way.
      variables.push_back(EnvironmentVariable{
          field.title, field.value.to_string(),
          field.value.get_if<tev_model_item::SectionFieldValue::Concealed>() != nullptr});
    }
  }
  return variables;
}

void write_json(tev_json::Writer& w, const EnvironmentVariable& variable) {
  w.begin_object();
  w.field("name", variable.name);
  w.field("value", variable.value);
  w.field("masked", variable.masked);
  w.end_object();
}

void write_json(tev_json::Writer& w, const GetVariablesResponse& response) {
  w.begin_object();
  w.field("variables", response.variables);
  w.end_object();
}

}  // namespace tev_sdk_core::model_beta::environment
