// The provider of a sign-in-with login: ten named providers, or any other
// provider text held as it was stored.
#ifndef TEV_MODEL_TEV_MODEL_ITEM_SSO_LOGIN_PROVIDER_H_
#define TEV_MODEL_TEV_MODEL_ITEM_SSO_LOGIN_PROVIDER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/tev-log/loggable.h"

namespace tev_model_item {

class SsoLoginProvider {
 public:
  enum class Kind : std::uint8_t {
    Amazon, Apple, Discord, Facebook, GitHub, Google, Microsoft, Okta, Slack, Twitter, Other
  };

  // The named provider whose model text ("amazon", ..., "twitter") equals the
  // text exactly; any other text (capitalised ones too) gives Other.
  static SsoLoginProvider from_model_string(std::string text);

  Kind kind() const { return kind_; }
  // The stored "provider" text: the lower-case name, or the held text.
  std::string_view model_text() const;
  // "Amazon", "Apple", ..., "GitHub", ...; Other shows its own text.
  std::string_view display_text() const;

  // Same named provider, or both Other with byte-identical texts.
  friend bool operator==(const SsoLoginProvider& a, const SsoLoginProvider& b) {
    return a.kind_ == b.kind_ && (a.kind_ != Kind::Other || a.other_ == b.other_);
  }

 private:
  SsoLoginProvider(Kind kind, std::string other) : kind_(kind), other_(std::move(other)) {}
  Kind kind_;
  std::string other_;  // Other only
};

inline tev_log::FmtResult log_format(tev_log::Formatter& f, const SsoLoginProvider& p) {
  return f.write_str(p.display_text());
}

}  // namespace tev_model_item

// Agrees with ==: the kind, and the text of Other.
template <>
struct std::hash<tev_model_item::SsoLoginProvider> {
  std::size_t operator()(const tev_model_item::SsoLoginProvider& p) const noexcept {
    const std::size_t kind = static_cast<std::size_t>(p.kind());
    if (p.kind() != tev_model_item::SsoLoginProvider::Kind::Other) return kind;
    return std::hash<std::string_view>()(p.model_text()) ^ (kind * 0x9e3779b97f4a7c15ULL);
  }
};

#endif  // TEV_MODEL_TEV_MODEL_ITEM_SSO_LOGIN_PROVIDER_H_
