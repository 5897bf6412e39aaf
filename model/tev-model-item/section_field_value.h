// SectionFieldValue: the typed value of a section field. The alternative is
// the field's kind; index() is its number (0 Address ... 19 Unrecognized).
//
//   #   alternative          stored "k"                     to_string
//   0   Address              "address"                      ""
//   1   Concealed            "concealed"                    the text
//   2   CreditCardNumber     "string", id begins "ccnum"    the text
//   3   CreditCardType       "cctype"                       the text
//   4   Date                 "date"                         seconds in decimal; "" without a value
//   5   MonthYear            "monthYear"                    "YYYYMM"; "" without a value
//   6   Email                "email"                        the address
//   7   Gender               "gender"                       the text
//   8   Menu                 "menu"                         the text
//   9   Phone                "phone"                        the text
//   10  Reference            "reference"                    the item id
//   11  Text                 "string"                       the text
//   12  FormattedText        "formattedText"                its content
//   13  Totp                 "concealed", id begins "TOTP"  the text
//   14  Url                  "URL"                          the text
//   15  File                 "file"                         the file name; "" without attributes
//   16  SsoLogin             "ssoLogin"                     ""
//   17  SshKey               "sshKey"                       the private key text
//   18  ManagedApplication   "managedApplication"           ""
//   19  Unrecognized         any other kind                 ""
#ifndef TEV_MODEL_TEV_MODEL_ITEM_SECTION_FIELD_VALUE_H_
#define TEV_MODEL_TEV_MODEL_ITEM_SECTION_FIELD_VALUE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "foundation/tev-uuid/uuid.h"
#include "model/tev-model-item-types/ssh_key_metadata.h"
#include "model/tev-model-item/document_attributes.h"
#include "model/tev-model-item/expiry_alert.h"
#include "model/tev-model-item/month_year.h"
#include "model/tev-model-item/sso_login_provider.h"

namespace tev_model_item {

struct SectionFieldAddress {
  std::string street;
  std::string city;
  std::string country;
  std::string zip;
  std::string state;
  friend bool operator==(const SectionFieldAddress&, const SectionFieldAddress&) = default;
};

// A date or month-year value with the field's expiry alert.
template <class T>
struct DatedValue {
  T value;
  std::optional<ExpiryAlertTime> alert_at;
  friend bool operator==(const DatedValue&, const DatedValue&) = default;
};

struct EmailProvider {  // the one provider type, "fastmail"
  std::string alias_id;
  std::string account_id;
  friend bool operator==(const EmailProvider&, const EmailProvider&) = default;
};

enum class FormattedTextContentType : std::uint8_t { Lexical, Text };
enum class FormattedTextContentFormat : std::uint8_t { FormattedText, PlainText };

struct FormattedText {
  std::string content;
  std::string plain_text_display_value;
  std::string html_display_value;
  std::uint32_t format_version = 0;
  FormattedTextContentType content_type = FormattedTextContentType::Text;
  FormattedTextContentFormat content_format = FormattedTextContentFormat::PlainText;
  friend bool operator==(const FormattedText&, const FormattedText&) = default;
};

struct SsoLoginItemReference {
  tev_uuid::Uuid<tev_uuid::Vault> vault_id;
  tev_uuid::Uuid<tev_uuid::Item> item_id;
  friend bool operator==(const SsoLoginItemReference&, const SsoLoginItemReference&) = default;
};

struct SsoLogin {
  SsoLoginProvider provider;
  std::optional<SsoLoginItemReference> item;
  friend bool operator==(const SsoLogin&, const SsoLogin&) = default;
};

struct ManagedApplication {
  std::string email;
  std::string login_initiation_url;
  tev_uuid::SharedText application_id;
  friend bool operator==(const ManagedApplication&, const ManagedApplication&) = default;
};

class SectionFieldValue {
 public:
  struct Address { std::optional<SectionFieldAddress> address; friend bool operator==(const Address&, const Address&) = default; };
  struct Concealed { std::string text; friend bool operator==(const Concealed&, const Concealed&) = default; };
  struct CreditCardNumber { std::string text; friend bool operator==(const CreditCardNumber&, const CreditCardNumber&) = default; };
  struct CreditCardType { std::string text; friend bool operator==(const CreditCardType&, const CreditCardType&) = default; };
  struct Date { std::optional<DatedValue<std::int64_t>> date; friend bool operator==(const Date&, const Date&) = default; };
  struct MonthYear { std::optional<DatedValue<tev_model_item::MonthYear>> month_year; friend bool operator==(const MonthYear&, const MonthYear&) = default; };
  struct Email { std::string address; std::optional<EmailProvider> provider; friend bool operator==(const Email&, const Email&) = default; };
  struct Gender { std::string text; friend bool operator==(const Gender&, const Gender&) = default; };
  struct Menu { std::string text; friend bool operator==(const Menu&, const Menu&) = default; };
  struct Phone { std::string text; friend bool operator==(const Phone&, const Phone&) = default; };
  struct Reference { tev_uuid::Uuid<tev_uuid::Item> item_id; friend bool operator==(const Reference&, const Reference&) = default; };
  struct Text { std::string text; friend bool operator==(const Text&, const Text&) = default; };
  struct FormattedText { tev_model_item::FormattedText formatted; friend bool operator==(const FormattedText&, const FormattedText&) = default; };
  struct Totp { std::string text; friend bool operator==(const Totp&, const Totp&) = default; };
  struct Url { std::string text; friend bool operator==(const Url&, const Url&) = default; };
  struct File { std::optional<DocumentAttributes> attributes; friend bool operator==(const File&, const File&) = default; };
  struct SsoLogin { std::optional<tev_model_item::SsoLogin> login; friend bool operator==(const SsoLogin&, const SsoLogin&) = default; };
  struct SshKey {
    std::string private_key;
    std::optional<tev_model_item_types::SshKeyMetadata> metadata;
    friend bool operator==(const SshKey&, const SshKey&) = default;
  };
  struct ManagedApplication { tev_model_item::ManagedApplication application; friend bool operator==(const ManagedApplication&, const ManagedApplication&) = default; };
  struct Unrecognized { friend bool operator==(const Unrecognized&, const Unrecognized&) = default; };

  using Variant = std::variant<Address, Concealed, CreditCardNumber, CreditCardType, Date, MonthYear, Email, Gender,
                               Menu, Phone, Reference, Text, FormattedText, Totp, Url, File, SsoLogin, SshKey,
                               ManagedApplication, Unrecognized>;

  SectionFieldValue() : value_(Unrecognized{}) {}
  template <class T>
    requires std::is_constructible_v<Variant, T&&> && (!std::is_same_v<std::remove_cvref_t<T>, SectionFieldValue>)
  SectionFieldValue(T&& alternative) : value_(std::forward<T>(alternative)) {}  // NOLINT: implicit by design

  std::size_t index() const { return value_.index(); }
  const Variant& variant() const { return value_; }
  Variant& variant() { return value_; }
  template <class T>
  const T* get_if() const { return std::get_if<T>(&value_); }
  template <class T>
  T* get_if() { return std::get_if<T>(&value_); }

  // The text the value shows where a plain string is wanted (table above).
  std::string to_string() const;
  // The attributes of a File value that has them; none otherwise.
  std::optional<DocumentAttributes> into_file() &&;

  friend bool operator==(const SectionFieldValue&, const SectionFieldValue&) = default;

 private:
  Variant value_;
};

}  // namespace tev_model_item

#endif  // TEV_MODEL_TEV_MODEL_ITEM_SECTION_FIELD_VALUE_H_
