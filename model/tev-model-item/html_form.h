// The details' "htmlForm": where the item's login form was found.
#ifndef TEV_MODEL_TEV_MODEL_ITEM_HTML_FORM_H_
#define TEV_MODEL_TEV_MODEL_ITEM_HTML_FORM_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/tev-model-item/source_object.h"

namespace tev_model_item {

struct HtmlForm {
  std::optional<std::string> html_name;    // "htmlName"
  std::optional<std::string> html_method;  // "htmlMethod"
  std::optional<std::string> html_id;      // "htmlID"
  std::optional<std::string> html_action;  // "htmlAction"

  // The keys of the members, in the order above.
  static constexpr std::array<std::string_view, 4> kKeys = {"htmlName", "htmlMethod", "htmlID", "htmlAction"};

  // Each key whose value is a string; anything else leaves its field absent.
  static HtmlForm from_json(const Json& object);
  // The members in the order of kKeys.
  std::array<const std::optional<std::string>*, 4> members() const {
    return {&html_name, &html_method, &html_id, &html_action};
  }

  friend bool operator==(const HtmlForm&, const HtmlForm&) = default;
};

}  // namespace tev_model_item

#endif  // TEV_MODEL_TEV_MODEL_ITEM_HTML_FORM_H_
