/*
 * Maps stored provider text to a kind and back through one table, keeping unmatched text inside
 * the object.
 */
#include "model/tev-model-item/sso_login_provider.h"

#include <array>

namespace tev_model_item {

namespace {

struct Names {
  std::string_view model;
  std::string_view display;
};

// Row order must follow Kind, since the index is cast both ways: "github" is row 4, Kind::GitHub.
constexpr std::array<Names, 10> kNames = {{
    {"amazon", "Amazon"},
    {"apple", "Apple"},
    {"discord", "Discord"},
    {"facebook", "Facebook"},
    {"github", "GitHub"},
    {"google", "Google"},
    {"microsoft", "Microsoft"},
    {"okta", "Okta"},
    {"slack", "Slack"},
    {"twitter", "Twitter"},
}};

}  // namespace

SsoLoginProvider SsoLoginProvider::from_model_string(std::string text) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (text == kNames[i].model) return SsoLoginProvider(static_cast<Kind>(i), std::string());
  }
  // Empty text matches no row either, so it becomes Other.
  return SsoLoginProvider(Kind::Other, std::move(text));
}

std::string_view SsoLoginProvider::model_text() const {
  // Other is 10, one past the last row, so it must return before the lookup; the view lasts only
  // while this object's text does.
  if (kind_ == Kind::Other) return other_;
  return kNames[static_cast<std::size_t>(kind_)].model;
}

std::string_view SsoLoginProvider::display_text() const {
  if (kind_ == Kind::Other) return other_;
  return kNames[static_cast<std::size_t>(kind_)].display;
}

}  // namespace tev_model_item
