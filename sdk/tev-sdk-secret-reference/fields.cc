#include "sdk/tev-sdk-secret-reference/fields.h"

#include <cstdio>
#include <type_traits>
#include <utility>

#include "foundation/tev-time/day_month_year.h"
#include "model/tev-field-format/address_formats.h"
#include "model/tev-field-format/month_year.h"
#include "model/tev-model-item/section_field_value.h"

namespace tev_sdk_secret_reference {

namespace fields {

namespace {

using tev_model_item::SectionFieldValue;
using V = SectionFieldValue;

std::optional<tev::SecretString> secret(std::string_view text) { return tev::SecretString(text); }

std::string_view ssh_label(SshKeyAttribute::Which which) {
  switch (which) {
    case SshKeyAttribute::Which::PublicKey: return "public key";
    case SshKeyAttribute::Which::Fingerprint: return "fingerprint";
    case SshKeyAttribute::Which::KeyType: break;
  }
  return "key type";
}

std::string_view ssh_id(SshKeyAttribute::Which which) {
  switch (which) {
    case SshKeyAttribute::Which::PublicKey: return "public_key";
    case SshKeyAttribute::Which::Fingerprint: return "fingerprint";
    case SshKeyAttribute::Which::KeyType: break;
  }
  return "key_type";
}

// The date "YYYY-MM-DD" of stored Unix seconds.
std::optional<tev::SecretString> date_value(std::int64_t stored) {
  const auto date = tev_time::DayMonthYear::decode(stored);
  if (!date.has_value()) return std::nullopt;
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%04u-%02u-%02u", static_cast<unsigned>(date->year()),
                              static_cast<unsigned>(date->month()), static_cast<unsigned>(date->day()));
  return secret(std::string_view(text, static_cast<std::size_t>(n)));
}

std::optional<tev::SecretString> section_value(const SectionFieldValue& value) {
  return std::visit(
      [](const auto& v) -> std::optional<tev::SecretString> {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, V::Concealed> || std::is_same_v<T, V::CreditCardNumber> ||
                      std::is_same_v<T, V::CreditCardType> || std::is_same_v<T, V::Gender> ||
                      std::is_same_v<T, V::Menu> || std::is_same_v<T, V::Phone> || std::is_same_v<T, V::Text> ||
                      std::is_same_v<T, V::Totp> || std::is_same_v<T, V::Url>) {
          return secret(v.text);
        } else if constexpr (std::is_same_v<T, V::Email>) {
          return secret(v.address);
        } else if constexpr (std::is_same_v<T, V::SshKey>) {
          return secret(v.private_key);
        } else if constexpr (std::is_same_v<T, V::FormattedText>) {
          return secret(v.formatted.content);
        } else if constexpr (std::is_same_v<T, V::Reference>) {
          return secret(v.item_id.as_str());
        } else if constexpr (std::is_same_v<T, V::Address>) {
          if (!v.address.has_value()) return std::nullopt;
          const auto& a = *v.address;
          const std::string text = tev_field_format::address::address_formats::address_value_by_country(
              a.country, a.street, a.city, a.state, a.country, a.zip, ", ");
          return secret(text);
        } else if constexpr (std::is_same_v<T, V::Date>) {
          if (!v.date.has_value()) return std::nullopt;
          return date_value(v.date->value);
        } else if constexpr (std::is_same_v<T, V::MonthYear>) {
          if (!v.month_year.has_value()) return std::nullopt;
          const auto& my = v.month_year->value;
          return secret(tev_field_format::month_year::format_month_year(my.month(), my.year()));
        } else {
          // File, SsoLogin, ManagedApplication, Unrecognized.
          return std::nullopt;
        }
      },
      value.variant());
}

}  // namespace

std::string_view ItemField::label() const {
  return std::visit(
      [](const auto& v) -> std::string_view {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Section>) return v.field.title;
        else if constexpr (std::is_same_v<T, Login>) return v.field.designation ? std::string_view(*v.field.designation) : "";
        else if constexpr (std::is_same_v<T, Password>) return "password";
        else if constexpr (std::is_same_v<T, Notes>) return "notes";
        else return ssh_label(v.which);
      },
      value);
}

std::string_view ItemField::id() const {
  return std::visit(
      [](const auto& v) -> std::string_view {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Section>) return v.field.id;
        else if constexpr (std::is_same_v<T, Login>) return v.field.id;
        else if constexpr (std::is_same_v<T, Password>) return "password";
        else if constexpr (std::is_same_v<T, Notes>) return "notesPlain";
        else return ssh_id(v.which);
      },
      value);
}

std::optional<tev::SecretString> ItemField::get_value() const {
  return std::visit(
      [](const auto& v) -> std::optional<tev::SecretString> {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Section>) {
          return section_value(v.field.value);
        } else if constexpr (std::is_same_v<T, Login>) {
          return secret(v.field.value);
        } else if constexpr (std::is_same_v<T, Password> || std::is_same_v<T, Notes>) {
          return secret(v.text);
        } else {
          if (v.which == SshKeyAttribute::Which::KeyType) {
            return secret(v.key_type.kind() == tev_model_item_types::SshKeyType::Kind::Ed25519 ? "ed25519" : "rsa");
          }
          return secret(v.text);
        }
      },
      value);
}

}  // namespace fields

std::string_view candidate_label(const SecretReferenceType& candidate) {
  return std::visit([](const auto& c) { return c.label(); }, candidate);
}

std::string_view candidate_id(const SecretReferenceType& candidate) {
  return std::visit([](const auto& c) { return c.id(); }, candidate);
}

SecretReferenceType get_section_secret_source(const tev_model_item::SectionField& field, const VaultId& vault_id,
                                              const ItemId& item_id) {
  if (const auto* file = field.value.get_if<tev_model_item::SectionFieldValue::File>();
      file != nullptr && file->attributes.has_value()) {
    return fields::FileAttributes{*file->attributes, field.id, vault_id, item_id};
  }
  return fields::ItemField{fields::ItemField::Section{field}};
}

}  // namespace tev_sdk_secret_reference
