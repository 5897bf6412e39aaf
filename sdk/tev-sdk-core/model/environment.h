// The variables of an Environment as hosts see them. Written only.
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_ENVIRONMENT_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_ENVIRONMENT_H_

#include <string>
#include <vector>

#include "foundation/tev-json/json_writer.h"
#include "model/tev-model-item/item.h"

namespace tev_sdk_core::model_beta::environment {

struct EnvironmentVariable {
  std::string name;     // "name": the field's title
  std::string value;    // "value": in clear, also when masked
  bool masked = false;  // "masked": the field is concealed

  // One variable per section field of the item, sections and their fields
  // in stored order: the field's title, its value's text, masked exactly for
  // a concealed value (a one-time password is not). Fields outside sections
  // give none; names are neither checked nor made unique.
  static std::vector<EnvironmentVariable> from_section_fields(const tev_model_item::Item& item);
  friend bool operator==(const EnvironmentVariable&, const EnvironmentVariable&) = default;
};

struct GetVariablesResponse {
  std::vector<EnvironmentVariable> variables;  // "variables", in field order
};

void write_json(tev_json::Writer& w, const EnvironmentVariable& variable);
void write_json(tev_json::Writer& w, const GetVariablesResponse& response);

}  // namespace tev_sdk_core::model_beta::environment

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_ENVIRONMENT_H_
