// Section fields of the item model as host fields: value texts and the
// details derived from the value.
#include <fmt/format.h>

#include <type_traits>
#include <variant>

#include "foundation/tev-json/json_document.h"
#include "foundation/tev-now/now.h"
#include "foundation/tev-time/day_month_year.h"
#include "foundation/tev-totp/totp.h"
#include "model/tev-field-format/address_formats.h"
#include "model/tev-field-format/month_year.h"
#include "sdk/tev-sdk-core/model/item_field.h"

namespace tev_sdk_core::model::item_field {

namespace {

using tev_model_item::SectionFieldValue;
using V = SectionFieldValue;

// The field type a value shows as; none for kinds hosts cannot see.
std::optional<ItemFieldType> visible_type(const SectionFieldValue& value) {
  using T = ItemFieldType;
  return std::visit(
      [](const auto& v) -> std::optional<ItemFieldType> {
        using K = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<K, V::Address>) return T::Address;
        if constexpr (std::is_same_v<K, V::Concealed>) return T::Concealed;
        if constexpr (std::is_same_v<K, V::CreditCardNumber>) return T::CreditCardNumber;
        if constexpr (std::is_same_v<K, V::CreditCardType>) return T::CreditCardType;
        if constexpr (std::is_same_v<K, V::Date>) return T::Date;
        if constexpr (std::is_same_v<K, V::MonthYear>) return T::MonthYear;
        if constexpr (std::is_same_v<K, V::Email>) return v.provider.has_value() ? std::nullopt : std::optional(T::Email);
        if constexpr (std::is_same_v<K, V::Gender> || std::is_same_v<K, V::Text>) return T::Text;
        if constexpr (std::is_same_v<K, V::Menu>) return T::Menu;
        if constexpr (std::is_same_v<K, V::Phone>) return T::Phone;
        if constexpr (std::is_same_v<K, V::Reference>) return T::Reference;
        if constexpr (std::is_same_v<K, V::Totp>) return T::Totp;
        if constexpr (std::is_same_v<K, V::Url>) return T::Url;
        if constexpr (std::is_same_v<K, V::SshKey>) return T::SshKey;
        // FormattedText, File, SsoLogin, ManagedApplication, Unrecognized.
        return std::nullopt;
      },
      value.variant());
}

std::string date_text(const V::Date& date) {
  if (!date.date.has_value()) return std::string();
  const std::optional<tev_time::DayMonthYear> day = tev_time::DayMonthYear::decode(date.date->value);
  if (!day.has_value()) return std::string();
  return fmt::format("{:04}-{:02}-{:02}", day->year(), day->month(), day->day());
}

std::string address_text(const tev_model_item::SectionFieldAddress& a) {
  // The country is both the layout looked up and the Country line.
  return tev_field_format::address::address_formats::address_value_by_country(a.country, a.street, a.city, a.state,
                                                                               a.country, a.zip, ", ");
}

ItemFieldDetails otp_details(const std::string& secret) {
  const std::int64_t now = tev_now::now_in_seconds_signed();
  auto code = tev_totp::generate_totp(secret, now < 0 ? 0 : static_cast<std::uint64_t>(now));
  if (!code.has_value()) {
    return ItemFieldDetails::otp(OtpFieldDetails{
        std::nullopt, "unable to generate one-time password: " + std::string(tev_totp::error_name(code.error()))});
  }
  return ItemFieldDetails::otp(OtpFieldDetails{std::move(code).value().code, std::nullopt});
}

ItemFieldDetails ssh_key_details(const std::string& private_key) {
  auto metadata = ssh_key::derive_ssh_key_attributes(private_key);
  if (!metadata.has_value()) return ItemFieldDetails::ssh_key(std::nullopt);
  return ItemFieldDetails::ssh_key(ssh_key::SshKeyAttributes::from_internal(std::move(metadata).value()));
}

// Whether the stored entry holds a "v" that stands for a value: the loaders
// read an absent, null or empty "v" as a field without one.
bool stores_a_value(const tev_model_item::SourceObject& source) {
  if (!source.is_object()) return false;
  const tev_json::Json* v = tev_json::get_member(*source, "v");
  if (v == nullptr || v->is_null()) return false;
  return !(v->is_string() && v->get_ref<const tev_json::Json::string_t&>().empty());
}

}  // namespace

bool has_unreadable_stored_value(const tev_model_item::SectionField& field) {
  if (const auto* date = field.value.get_if<V::Date>()) {
    if (date->date.has_value()) return !tev_time::DayMonthYear::decode(date->date->value).has_value();
    return stores_a_value(field.source);
  }
  if (const auto* month_year = field.value.get_if<V::MonthYear>()) {
    return !month_year->month_year.has_value() && stores_a_value(field.source);
  }
  return false;
}

std::optional<ItemField> ItemField::from_internal_section_field(const tev_model_item::SectionField& field,
                                                                std::optional<std::string> section_id) {
  const SectionFieldValue& value = field.value;
  if (value.get_if<V::File>() != nullptr) return std::nullopt;
  const std::optional<ItemFieldType> type = visible_type(value);
  if (!type.has_value() || has_unreadable_stored_value(field)) return new_unsupported(field.id, field.title);

  ItemField out{field.id, field.title, std::move(section_id), *type, std::string(), std::nullopt};
  if (const auto* date = value.get_if<V::Date>()) {
    out.value = date_text(*date);
  } else if (const auto* month_year = value.get_if<V::MonthYear>(); month_year && month_year->month_year) {
    const tev_model_item::MonthYear my = month_year->month_year->value;
    out.value = tev_field_format::month_year::format_month_year(my.month(), my.year());
  } else if (const auto* address = value.get_if<V::Address>()) {
    if (address->address.has_value()) {
      const tev_model_item::SectionFieldAddress& a = *address->address;
      out.value = address_text(a);
      out.details = ItemFieldDetails::address(AddressFieldDetails{a.street, a.city, a.country, a.zip, a.state});
    } else {
      out.details = ItemFieldDetails::address(std::nullopt);
    }
  } else {
    out.value = value.to_string();
  }
  if (*type == ItemFieldType::SshKey) out.details = ssh_key_details(out.value);
  if (*type == ItemFieldType::Totp) out.details = otp_details(out.value);
  return out;
}

}  // namespace tev_sdk_core::model::item_field
