/*
 * Maps the host's item categories to and from three outside forms: the JSON spelling, the server
 * category and the server's template id. Two tables in enumerator order drive it, so a value's
 * number doubles as its table index, and the way back from the server is a search through the same
 * table. Unsupported has no entry in the server table and is handled apart in each direction.
 * Unknown input from JSON text or the server ends up as Unsupported, not as an error.
 */
#include "sdk/tev-sdk-core/model/item_category.h"

#include "sdk/tev-sdk-core/model/record_forms.h"

namespace tev_sdk_core::model::item_category {

namespace {

// Entries stand in the order of the enumerators. A name inserted in only one of the two lists
// would shift the spelling of every value after it, and a short list still compiles, leaving empty
// spellings at the end.
constexpr std::string_view kSpellings[kItemCategoryCount] = {
    "Login",         "SecureNote",     "CreditCard", "CryptoWallet", "Identity",      "Password",
    "Document",      "ApiCredentials", "BankAccount", "Database",    "DriverLicense", "Email",
    "MedicalRecord", "Membership",     "OutdoorLicense", "Passport", "Rewards",       "Router",
    "Server",        "SshKey",         "SocialSecurityNumber", "SoftwareLicense", "Person", "Unsupported",
};

using tev_vq_schema::categories::Category;
using tev_vq_schema::categories::CategoryKind;

// The server category of each named value, in the order of the values.
constexpr CategoryKind kServerKinds[kItemCategoryCount - 1] = {
    CategoryKind::Login,          CategoryKind::SecureNote,    CategoryKind::CreditCard,
    CategoryKind::CryptoWallet,   CategoryKind::Identity,      CategoryKind::Password,
    CategoryKind::Document,       CategoryKind::ApiCredentials, CategoryKind::BankAccount,
    CategoryKind::Database,       CategoryKind::DriverLicense, CategoryKind::Email,
    CategoryKind::MedicalRecord,  CategoryKind::Membership,    CategoryKind::OutdoorLicense,
    CategoryKind::Passport,       CategoryKind::Rewards,       CategoryKind::Router,
    CategoryKind::Server,         CategoryKind::SshKey,        CategoryKind::SocialSecurityNumber,
    CategoryKind::SoftwareLicense, CategoryKind::Person,
};

// The custom server category that stands for `Unsupported`.
constexpr std::string_view kUnsupportedTemplateId = "unsupported";

}  // namespace

std::string_view spelling(ItemCategory category) { return internal::spelling_of(category, kSpellings); }

Category to_server_category(ItemCategory category) {
  // Unsupported is value 23 while kServerKinds has indices 0 to 22, so it must leave before the
  // lookup below.
  if (category == ItemCategory::Unsupported) return Category::from(kUnsupportedTemplateId);
  return Category(kServerKinds[static_cast<std::size_t>(category)]);
}

namespace {
// Inverse of kServerKinds: the index of the match is the category's number, so CreditCard at index
// 2 gives value 2. A kind that is not in the table falls out of the loop.
ItemCategory from_server_kind(CategoryKind kind) {
  for (std::size_t i = 0; i < std::size(kServerKinds); ++i) {
    if (kServerKinds[i] == kind) return static_cast<ItemCategory>(i);
  }
  return ItemCategory::Unsupported;
}
}  // namespace

// Only the kind is looked at, so the text of a custom category is lost here: "abc" becomes
// Unsupported, and converting that back gives "unsupported".
ItemCategory from_server_category(const Category& category) { return from_server_kind(category.kind()); }

std::string_view template_uuid(ItemCategory category) {
  // Same guard as in to_server_category: 23 would index past the table.
  if (category == ItemCategory::Unsupported) return kUnsupportedTemplateId;
  return tev_vq_schema::categories::template_id(kServerKinds[static_cast<std::size_t>(category)]);
}

ItemCategory from_template_uuid(std::string_view template_id) {
  return from_server_kind(tev_vq_schema::categories::kind_of(template_id));
}

tev::Result<ItemCategory, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ItemCategory>) {
  // The last argument is what unknown text reads as; writing such a value back gives
  // "Unsupported", not the text that was read.
  return internal::read_spelled<ItemCategory>(d, "ItemCategory", kSpellings, ItemCategory::Unsupported);
}

void write_json(tev_json::Writer& w, ItemCategory category) { w.string(spelling(category)); }

}  // namespace tev_sdk_core::model::item_category
