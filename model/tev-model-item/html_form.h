// The details' "htmlForm": where the item's login form was found.
#ifndef TEV_MODEL_TEV_MODEL_ITEM_HTML_FORM_H_
#define TEV_MODEL_TEV_MODEL_ITEM_HTML_FORM_H_

#include <optional>
#include <string>

#include "model/tev-model-item/source_object.h"

namespace tev_model_item {

struct HtmlForm {
  std::optional<std::string> html_name;    // "htmlName"
  std::optional<std::string> html_method;  // "htmlMethod"
  std::optional<std::string> html_id;      // "htmlID"
  std::optional<std::string> html_action;  // "htmlAction"

  // Each key whose value is a string; anything else leaves its field absent.
  static HtmlForm from_json(const Json& object);
  // A new object with the present fields, in the order above.
  Json to_json() const;

  friend bool operator==(const HtmlForm&, const HtmlForm&) = default;
};

}  // namespace tev_model_item

#endif  // TEV_MODEL_TEV_MODEL_ITEM_HTML_FORM_H_
