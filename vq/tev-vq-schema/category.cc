/*
 * Looks up template ids in a fixed table whose index is also the CategoryKind value and the place
 * of the name. Ids outside the table become Custom and carry their own text. Category, the shared
 * ids and the JSON reader all decide through kind_of, so they agree on which ids are known.
 */
#include "vq/tev-vq-schema/category.h"

#include <utility>

namespace tev_vq_schema::categories {

namespace {

// Must follow the order of CategoryKind: "115" at index 3 is CryptoWallet. Moving an entry here
// alone would give ids the wrong kind.
constexpr std::string_view kTemplateIds[kKnownCategoryCount] = {
    "001", "003", "002", "115", "004", "005", "006", "112", "101", "102", "103",
    "111", "113", "105", "104", "106", "0$$", "107", "109", "110", "114", "116",
    "108", "100", "099", "900", "909", "910", "914", "912", "913",
};

// The extra last entry, at index 31, is the name of Custom.
constexpr std::string_view kNames[kKnownCategoryCount + 1] = {
    "Login",          "SecureNote",    "CreditCard",           "CryptoWallet",    "Identity",
    "Password",       "Document",      "ApiCredentials",       "BankAccount",     "Database",
    "DriverLicense",  "Email",         "MedicalRecord",        "Membership",      "OutdoorLicense",
    "Passport",       "Template0DollarDollar", "Rewards",      "Router",          "Server",
    "SshKey",         "Template116",   "SocialSecurityNumber", "SoftwareLicense", "Template099",
    "Template900",    "Template909",   "Person",               "Template914",     "Template912",
    "Template913",    "Custom",
};

}  // namespace

CategoryKind kind_of(std::string_view id) {
  // Table ids are three characters long, so "0001" or the empty text needs no search.
  if (id.size() != 3) return CategoryKind::Custom;
  for (std::size_t i = 0; i < kKnownCategoryCount; ++i) {
    if (kTemplateIds[i] == id) return static_cast<CategoryKind>(i);
  }
  return CategoryKind::Custom;
}

std::string_view name(CategoryKind kind) { return kNames[static_cast<std::size_t>(kind)]; }

std::string_view template_id(CategoryKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  // Custom has the value 31, equal to the count, and so gets the empty text instead of a read past
  // the table.
  return index < kKnownCategoryCount ? kTemplateIds[index] : std::string_view();
}

Category Category::from(std::string_view id) {
  const CategoryKind kind = kind_of(id);
  if (kind != CategoryKind::Custom) return Category(kind);
  return Category(CategoryKind::Custom, std::string(id));
}

Category Category::from(std::string&& id) {
  // The lookup only views id, so the text is still whole when it is moved below.
  const CategoryKind kind = kind_of(id);
  if (kind != CategoryKind::Custom) return Category(kind);
  return Category(CategoryKind::Custom, std::move(id));
}

std::string_view Category::template_id() const {
  // For a custom category the view points into custom_ and must not outlive this object.
  return is_custom() ? std::string_view(custom_) : categories::template_id(kind_);
}

tev_uuid::Uuid<tev_uuid::Template> Category::as_template_uuid() const {
  if (!is_custom()) return tev_uuid::Uuid<tev_uuid::Template>::from_static(categories::template_id(kind_));
  // The default id stands for the empty text and spares the copying constructor below.
  if (custom_.empty()) return tev_uuid::Uuid<tev_uuid::Template>();
  return tev_uuid::Uuid<tev_uuid::Template>(custom_);
}

tev_uuid::Uuid<tev_uuid::Template> shared_template_uuid(std::string&& template_id) {
  const CategoryKind kind = kind_of(template_id);
  // The table's text is static, so the shared id may refer to it after template_id is gone.
  if (kind != CategoryKind::Custom) return tev_uuid::Uuid<tev_uuid::Template>::from_static(categories::template_id(kind));
  return tev_uuid::Uuid<tev_uuid::Template>(std::move(template_id));
}

tev::Result<tev_uuid::Uuid<tev_uuid::Template>, tev_json::Error> read_template_uuid(tev_json::Deserializer& d) {
  TEV_ASSIGN_OR_RETURN(std::string text, tev_json::read<std::string>(d));
  return shared_template_uuid(std::move(text));
}

tev_log::FmtResult log_format(tev_log::Formatter& f, const Category& category) {
  if (!category.is_custom()) return f.write_str(name(category.kind()));
  if (!f.write_str("Custom(")) return false;
  // Written in debug form, so a quote inside the id is escaped and the end of the text stays
  // clear.
  if (!tev_log::write_debug_str(f, category.template_id())) return false;
  return f.write_str(")");
}

}  // namespace tev_vq_schema::categories
