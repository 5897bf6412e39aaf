// The category of an item as hosts see it: 23 named categories, and
// `Unsupported` for every other category of the server.
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_CATEGORY_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_CATEGORY_H_

#include <cstdint>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "vq/tev-vq-schema/category.h"

namespace tev_sdk_core::model::item_category {

enum class ItemCategory : std::uint8_t {
  Login,
  SecureNote,
  CreditCard,
  CryptoWallet,
  Identity,
  Password,
  Document,
  ApiCredentials,
  BankAccount,
  Database,
  DriverLicense,
  Email,
  MedicalRecord,
  Membership,
  OutdoorLicense,
  Passport,
  Rewards,
  Router,
  Server,
  SshKey,
  SocialSecurityNumber,
  SoftwareLicense,
  Person,
  Unsupported,
};
inline constexpr std::size_t kItemCategoryCount = 24;

// The JSON spelling, which is the value's name ("SecureNote").
std::string_view spelling(ItemCategory category);

// The server category of a value: the variant of the same name, and the
// custom category "unsupported" for `Unsupported`.
tev_vq_schema::categories::Category to_server_category(ItemCategory category);
// The value a server category stands for; the server categories without a
// named value, custom ones included, give `Unsupported`.
ItemCategory from_server_category(const tev_vq_schema::categories::Category& category);

// The server's template id of a named category ("001" for Login), and
// "unsupported", the text of the custom server category, for `Unsupported`.
std::string_view template_uuid(ItemCategory category);
// The category a server template id (or a custom category's text) stands
// for; every id without a named category gives `Unsupported`.
ItemCategory from_template_uuid(std::string_view template_id);

// Reads the exact spelling or {"Spelling": null}; any other text reads as
// `Unsupported`; other JSON values are the reader's errors.
tev::Result<ItemCategory, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ItemCategory>);
void write_json(tev_json::Writer& w, ItemCategory category);

}  // namespace tev_sdk_core::model::item_category

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_CATEGORY_H_
