// Item subtitles: the short line an item's overview shows beside its title
// (stored under "ainfo"), computed from the decrypted item by its category.
//
// Every rule only reads the item and never fails: a missing or unusable input
// gives a defined text, often the empty one. Categories without a rule keep
// the subtitle the overview already holds.
#ifndef TEV_MODEL_TEV_LOCALE_UTIL_ITEM_SUBTITLE_H_
#define TEV_MODEL_TEV_LOCALE_UTIL_ITEM_SUBTITLE_H_

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

#include "model/tev-model-item/item.h"

namespace tev_locale_util::item {

// The locale-dependent phrases the rules need.
template <class L>
concept ItemLocale = requires(std::string providers) {
  { L::signs_in_with(std::move(providers)) } -> std::same_as<std::optional<std::string>>;
};

// The phrases in use: English, always available.
struct WasmInterface {
  // "Signs in with " followed by the joined provider list.
  static std::optional<std::string> signs_in_with(std::string providers);
};
static_assert(ItemLocale<WasmInterface>);

namespace internal {
using SignsInWith = std::optional<std::string> (*)(std::string providers);
std::string compute_subtitle(const tev_model_item::Item& item, SignsInWith signs_in_with);
}  // namespace internal

// The subtitle by the item's category (template id):
//   001 Login           the first "username" login value, else the first
//                       e-mail field with a provider record, else "Signs in
//                       with ..." over the sign-in providers, else "—"
//   003 SecureNote      first_line of the notes
//   002 CreditCard      the first card number that masks ("1234 **** 5678")
//   004 Identity        find_identity_subtitle
//   005 Password        the local creation date and time ("2026-05-01 3:04 PM")
//   006 Document        the document size ("1.5 MB")
//   112 ApiCredentials  the first field "type", whatever its kind
//   113 MedicalRecord   the field "date" in the short date format, else the
//                       creation day ("2026-05-01")
//   114 SshKey          first_line of the first key fingerprint
//   116                 the overview's shortcut value
//   101 bankName, 102 hostname, 103 number, 111 pop_username, 105 member_name,
//   104 name, 106 number, 107 company_name, 109 network_name, 110 username,
//   108 name, 100 product_version: that field's text (string kind only)
//   any other           unchanged
template <ItemLocale L>
std::string compute_subtitle(const tev_model_item::Item& item) {
  return internal::compute_subtitle(item, &L::signs_in_with);
}

// compute_subtitle with WasmInterface.
std::string compute_subtitle_wasm(const tev_model_item::Item& item);

// The text up to its first line feed or carriage return, cut to 80
// characters (Unicode scalar values).
std::string first_line(std::string_view text);

// "<firstname> <lastname>" of the string-kind fields, trimmed of Unicode
// white space at both ends.
std::string find_identity_subtitle(const tev_model_item::Item& item);

// The text of the first field with this id when it is of the string kind;
// the empty text otherwise (later fields with the id are not looked at).
std::string get_field_string_value_by_id_or_default(const tev_model_item::Item& item, std::string_view id);

}  // namespace tev_locale_util::item

#endif  // TEV_MODEL_TEV_LOCALE_UTIL_ITEM_SUBTITLE_H_
