#include "model/tev-model-item/html_form.h"

namespace tev_model_item {

namespace {

std::optional<std::string> string_member(const Json& object, std::string_view key) {
  const Json* v = tev_json::get_member(object, key);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->get_ref<const Json::string_t&>();
}

}  // namespace

HtmlForm HtmlForm::from_json(const Json& object) {
  return HtmlForm{string_member(object, kKeys[0]), string_member(object, kKeys[1]), string_member(object, kKeys[2]),
                  string_member(object, kKeys[3])};
}

}  // namespace tev_model_item
