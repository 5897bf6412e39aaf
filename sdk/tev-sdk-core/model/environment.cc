#include "sdk/tev-sdk-core/model/environment.h"

namespace tev_sdk_core::model_beta::environment {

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
