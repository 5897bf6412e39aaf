// An item's category as the server knows it: a template id. 31 ids have a
// variant of their own; every other id is kept as `Custom` text, so that an
// id read from the server is written back unchanged.
#ifndef TEV_VQ_TEV_VQ_SCHEMA_CATEGORY_H_
#define TEV_VQ_TEV_VQ_SCHEMA_CATEGORY_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-log/formatter.h"
#include "foundation/tev-uuid/uuid.h"

namespace tev_vq_schema::categories {

// The variants in table order (not sorted by id).
enum class CategoryKind : std::uint8_t {
  Login,                  // "001"
  SecureNote,             // "003"
  CreditCard,             // "002"
  CryptoWallet,           // "115"
  Identity,               // "004"
  Password,               // "005"
  Document,               // "006"
  ApiCredentials,         // "112"
  BankAccount,            // "101"
  Database,               // "102"
  DriverLicense,          // "103"
  Email,                  // "111"
  MedicalRecord,          // "113"
  Membership,             // "105"
  OutdoorLicense,         // "104"
  Passport,               // "106"
  Template0DollarDollar,  // "0$$"
  Rewards,                // "107"
  Router,                 // "109"
  Server,                 // "110"
  SshKey,                 // "114"
  Template116,            // "116"
  SocialSecurityNumber,   // "108"
  SoftwareLicense,        // "100"
  Template099,            // "099"
  Template900,            // "900"
  Template909,            // "909"
  Person,                 // "910"
  Template914,            // "914"
  Template912,            // "912"
  Template913,            // "913"
  Custom,                 // any other id, held as text
};
inline constexpr std::size_t kKnownCategoryCount = 31;

// The variant's name ("Template0DollarDollar", "Custom").
std::string_view name(CategoryKind kind);
// The template id of a known variant; the empty text for `Custom`.
std::string_view template_id(CategoryKind kind);

// The known variant an id names, or `Custom`, without keeping the text.
CategoryKind kind_of(std::string_view template_id);

class Category {
 public:
  // A known variant; `Custom` here holds the empty id.
  constexpr Category(CategoryKind kind) : kind_(kind) {}  // NOLINT: a variant is a category

  // The category of a template id: a known variant when the id is exactly one
  // of the 31 ids, else `Custom` holding the text (an owned text is taken
  // over without a copy). Never fails.
  static Category from(std::string_view template_id);
  static Category from(std::string&& template_id);
  static Category from(const char* template_id) { return from(std::string_view(template_id)); }

  CategoryKind kind() const { return kind_; }
  bool is_custom() const { return kind_ == CategoryKind::Custom; }

  // The template id as a view: the table's static text, or the custom text.
  std::string_view template_id() const;
  // The template id as a shared id: a known variant's id (and the empty
  // custom id) costs no allocation; other custom texts are copied once.
  tev_uuid::Uuid<tev_uuid::Template> as_template_uuid() const;

  friend bool operator==(const Category&, const Category&) = default;

 private:
  Category(CategoryKind kind, std::string custom) : kind_(kind), custom_(std::move(custom)) {}

  CategoryKind kind_;
  std::string custom_;  // only for Custom
};

// A template id read from the server as a shared id: one of the 31 known ids
// becomes the table's static text (no allocation), any other text is kept.
tev_uuid::Uuid<tev_uuid::Template> shared_template_uuid(std::string&& template_id);
// A JSON string read as above; another JSON value fails ("a string").
tev::Result<tev_uuid::Uuid<tev_uuid::Template>, tev_json::Error> read_template_uuid(tev_json::Deserializer& d);

// The variant's name; a custom category shows as Custom("id").
tev_log::FmtResult log_format(tev_log::Formatter& f, const Category& category);

}  // namespace tev_vq_schema::categories

#endif  // TEV_VQ_TEV_VQ_SCHEMA_CATEGORY_H_
