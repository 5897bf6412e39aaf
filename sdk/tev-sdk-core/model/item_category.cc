#include "sdk/tev-sdk-core/model/item_category.h"

#include "sdk/tev-sdk-core/model/record_forms.h"

namespace tev_sdk_core::model::item_category {

namespace {

constexpr std::string_view kSpellings[kItemCategoryCount] = {
    "Login",         "SecureNote",     "CreditCard", "CryptoWallet", "Identity",      "Password",
    "Document",      "ApiCredentials", "BankAccount", "Database",    "DriverLicense", "Email",
    "MedicalRecord", "Membership",     "OutdoorLicense", "Passport", "Rewards",       "Router",
    "Server",        "SshKey",         "SocialSecurityNumber", "SoftwareLicense", "Person", "Unsupported",
};

// Server template ids, in the order of the values.
constexpr std::string_view kTemplateIds[kItemCategoryCount] = {
    "001", "003", "002", "115", "004", "005", "006", "112", "101", "102", "103", "111",
    "113", "105", "104", "106", "107", "109", "110", "114", "108", "100", "910", "unsupported",
};

}  // namespace

std::string_view spelling(ItemCategory category) { return internal::spelling_of(category, kSpellings); }

std::string_view template_uuid(ItemCategory category) { return internal::spelling_of(category, kTemplateIds); }

ItemCategory from_template_uuid(std::string_view template_id) {
  // The custom "unsupported" text is not a named category either.
  for (std::size_t i = 0; i + 1 < kItemCategoryCount; ++i) {
    if (kTemplateIds[i] == template_id) return static_cast<ItemCategory>(i);
  }
  return ItemCategory::Unsupported;
}

tev::Result<ItemCategory, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ItemCategory>) {
  return internal::read_spelled<ItemCategory>(d, "ItemCategory", kSpellings, ItemCategory::Unsupported);
}

void write_json(tev_json::Writer& w, ItemCategory category) { w.string(spelling(category)); }

}  // namespace tev_sdk_core::model::item_category
