#include "model/tev-model-item/html_form.h"

#include <string_view>

namespace tev_model_item {

namespace {

std::optional<std::string> string_member(const Json& object, std::string_view key) {
  const Json* v = tev_json::get_member(object, key);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->get_ref<const Json::string_t&>();
}

void put(Json& object, std::string_view key, const std::optional<std::string>& value) {
  if (value.has_value()) tev_json::set_member(object, key, Json(*value));
}

}  // namespace

HtmlForm HtmlForm::from_json(const Json& object) {
  return HtmlForm{string_member(object, "htmlName"), string_member(object, "htmlMethod"),
                  string_member(object, "htmlID"), string_member(object, "htmlAction")};
}

Json HtmlForm::to_json() const {
  Json out = Json::object();
  put(out, "htmlName", html_name);
  put(out, "htmlMethod", html_method);
  put(out, "htmlID", html_id);
  put(out, "htmlAction", html_action);
  return out;
}

}  // namespace tev_model_item
