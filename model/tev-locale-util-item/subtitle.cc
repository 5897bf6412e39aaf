/*
 * Works out the secondary text shown for an item from its category. internal::compute_subtitle
 * picks one source per category: a helper of its own, a text field looked up by id, or the
 * subtitle stored in the overview. The helpers share find_field, which walks the section fields in
 * document order and stops at the first one accepted. A missing or unusable value mostly ends as
 * an empty string, while logins fall back to an em dash. The sign-in phrase comes from a callback,
 * so its wording is left to the caller.
 */
#include "model/tev-locale-util-item/subtitle.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/tev-base/white_space.h"
#include "foundation/tev-locale-util/file_size.h"
#include "foundation/tev-locale-util/short_date_format.h"
#include "foundation/tev-locale-util/sys_locale.h"
#include "foundation/tev-log/result_logger.h"
#include "foundation/tev-time/date_time.h"
#include "foundation/tev-time/day_month_year.h"
#include "foundation/tev-time/format_description.h"
#include "model/tev-model-item/card_number.h"

namespace tev_locale_util::item {

namespace {

using tev_model_item::Item;
using tev_model_item::SectionField;
using tev_model_item::SectionFieldValue;
using tev_vq_schema::categories::CategoryKind;

constexpr std::size_t kFirstLineCharacters = 80;
// Shared by the password subtitle and the medical record fallback, so a change here alters both.
constexpr std::string_view kDayDescription = "[year]-[month]-[day]";
constexpr std::string_view kTimeDescription = "[hour repr:12]:[minute] [period case:upper]";

// Calls `f(field)` for every section field in document order until it returns true.
template <class F>
const SectionField* find_field(const Item& item, F&& f) {
  // The result points into `item` and is good only while the item lives and its sections stay
  // unchanged. It is null when no field is accepted.
  for (const auto& section : item.details.sections) {
    for (const auto& field : section.fields) {
      if (f(field)) return &field;
    }
  }
  return nullptr;
}

const SectionField* field_by_id(const Item& item, std::string_view id) {
  return find_field(item, [&](const SectionField& field) { return field.id == id; });
}

std::string login_subtitle(const Item& item, internal::SignsInWith signs_in_with) {
  // 1. The first login field designated "username", when its value is not empty.
  for (const auto& field : item.details.login_fields) {
    if (field.designation == "username") {
      if (!field.value.empty()) return field.value;
      // Only the first "username" field counts: when it is empty, a later one is not tried and the
      // search moves on to e-mail.
      break;
    }
  }
  // 2. The first e-mail field with a provider record, even with an empty address.
  const SectionField* email = find_field(item, [](const SectionField& field) {
    const auto* e = field.value.get_if<SectionFieldValue::Email>();
    return e != nullptr && e->provider.has_value();
  });
  // The lambda above accepted this field as an Email, so get_if cannot give null here.
  if (email != nullptr) return email->value.get_if<SectionFieldValue::Email>()->address;
  // 3. The distinct sign-in providers, in order of first appearance.
  std::vector<const tev_model_item::SsoLoginProvider*> providers;
  // The lambda always returns false, so the walk covers every field and its result is ignored. The
  // collected pointers refer into `item`, which outlives them.
  find_field(item, [&](const SectionField& field) {
    const auto* sso = field.value.get_if<SectionFieldValue::SsoLogin>();
    if (sso == nullptr || !sso->login) return false;
    const auto& provider = sso->login->provider;
    for (const auto* seen : providers) {
      if (*seen == provider) return false;
    }
    providers.push_back(&provider);
    return false;
  });
  std::string joined;
  for (const auto* provider : providers) {
    // Testing the joined text puts no separator before the first name: providers A, B, A give "A,
    // B".
    if (!joined.empty()) joined += ", ";
    joined += provider->display_text();
  }
  if (!joined.empty()) {
    // The callback may have no phrase to offer; the em dash below then serves, as it does when
    // there is no provider.
    if (std::optional<std::string> phrase = signs_in_with(std::move(joined))) return std::move(*phrase);
  }
  // 4. An em dash.
  return "\u2014";
}

// A card field whose number cannot be formatted does not end the search; the first one that can be
// formatted supplies the text.
std::string card_number_subtitle(const Item& item) {
  std::string out;
  find_field(item, [&](const SectionField& field) {
    const auto* card = field.value.get_if<SectionFieldValue::CreditCardNumber>();
    if (card == nullptr) return false;
    std::optional<std::string> masked = tev_model_item::try_format_credit_card_number(card->text);
    if (!masked) return false;
    out = std::move(*masked);
    return true;
  });
  return out;
}

std::string ssh_key_subtitle(const Item& item) {
  const SectionField* key = find_field(item, [](const SectionField& field) {
    const auto* ssh = field.value.get_if<SectionFieldValue::SshKey>();
    return ssh != nullptr && ssh->metadata.has_value();
  });
  if (key == nullptr) return std::string();
  // The search above only accepts SshKey values with metadata, so both dereferences hold.
  return first_line(key->value.get_if<SectionFieldValue::SshKey>()->metadata->fingerprint);
}

// Shows when the item was created, as day and time. A timestamp that cannot be converted gives an
// empty string.
std::string password_subtitle(const Item& item) {
  auto local = tev_time::DateTime::try_from(item.metadata.created_at);
  if (!local) return std::string();
  // A formatting failure is dropped without a log record.
  auto text = local.value().format(tev_locale_util::SysLocale::default_locale(), kDayDescription, kTimeDescription);
  return text ? std::move(text).value() : std::string();
}

// Parsed once, on first use, and kept for the life of the process. A failed parse is remembered as
// null, so callers must test for it.
const tev_time::FormatDescription* day_description() {
  static const tev_time::FormatDescription* const description = [] {
    auto parsed = tev_time::FormatDescription::parse(kDayDescription);
    return parsed ? new tev_time::FormatDescription(std::move(parsed).value()) : nullptr;
  }();
  return description;
}

// Prefers the field with id "date". If that field is missing, is not a date, holds no value, does
// not decode or formats to nothing, the creation day is used instead.
std::string medical_record_subtitle(const Item& item) {
  if (const SectionField* field = field_by_id(item, "date")) {
    const auto* date = field->value.get_if<SectionFieldValue::Date>();
    if (date != nullptr && date->date) {
      if (std::optional<tev_time::DayMonthYear> day = tev_time::DayMonthYear::decode(date->date->value)) {
        std::string text =
            day->format(tev_locale_util::get_short_date_format(tev_locale_util::SysLocale::default_locale()));
        if (!text.empty()) return text;
      }
    }
  }
  // The creation day, local.
  const tev_time::FormatDescription* description = day_description();
  if (description == nullptr) return std::string();
  // Unlike in password_subtitle, a formatting failure is logged here before it becomes an empty
  // string.
  auto text = tev_log::log_err(
      tev_time::DateTime::from_timestamp_utc(item.metadata.created_at).format_local(*description));
  return text ? std::move(text).value() : std::string();
}

std::string document_subtitle(const Item& item) {
  if (!item.details.document) return std::string();
  // The size shown is that of the unencrypted content, not the encrypted size that sharing limits
  // are checked against.
  return tev_locale_util::file::FileSize::from_byte_count(item.details.document->unencrypted_size).as_en_string();
}

// Takes the text form of whatever kind of value the field holds, where
// get_field_string_value_by_id_or_default accepts Text values only.
std::string api_credentials_subtitle(const Item& item) {
  const SectionField* field = field_by_id(item, "type");
  return field == nullptr ? std::string() : field->value.to_string();
}

}  // namespace

// Always has a phrase: "A, B" gives "Signs in with A, B".
std::optional<std::string> WasmInterface::signs_in_with(std::string providers) {
  return "Signs in with " + providers;
}

// `signs_in_with` is used for logins only. The switch has no default, which lets a compiler warn
// when a new category is not handled.
std::string internal::compute_subtitle(const Item& item, SignsInWith signs_in_with) {
  switch (item.metadata.category.kind()) {
    case CategoryKind::Login: return login_subtitle(item, signs_in_with);
    case CategoryKind::SecureNote: return item.details.notes ? first_line(*item.details.notes) : std::string();
    case CategoryKind::CreditCard: return card_number_subtitle(item);
    case CategoryKind::Identity: return find_identity_subtitle(item);
    case CategoryKind::Password: return password_subtitle(item);
    case CategoryKind::Document: return document_subtitle(item);
    case CategoryKind::ApiCredentials: return api_credentials_subtitle(item);
    case CategoryKind::BankAccount: return get_field_string_value_by_id_or_default(item, "bankName");
    case CategoryKind::Database: return get_field_string_value_by_id_or_default(item, "hostname");
    case CategoryKind::DriverLicense: return get_field_string_value_by_id_or_default(item, "number");
    case CategoryKind::Email: return get_field_string_value_by_id_or_default(item, "pop_username");
    case CategoryKind::MedicalRecord: return medical_record_subtitle(item);
    case CategoryKind::Membership: return get_field_string_value_by_id_or_default(item, "member_name");
    case CategoryKind::OutdoorLicense: return get_field_string_value_by_id_or_default(item, "name");
    case CategoryKind::Passport: return get_field_string_value_by_id_or_default(item, "number");
    case CategoryKind::Rewards: return get_field_string_value_by_id_or_default(item, "company_name");
    case CategoryKind::Router: return get_field_string_value_by_id_or_default(item, "network_name");
    case CategoryKind::Server: return get_field_string_value_by_id_or_default(item, "username");
    case CategoryKind::SshKey: return ssh_key_subtitle(item);
    case CategoryKind::Template116:
      return item.overview.shortcut ? item.overview.shortcut->value : std::string();
    case CategoryKind::SocialSecurityNumber: return get_field_string_value_by_id_or_default(item, "name");
    case CategoryKind::SoftwareLicense: return get_field_string_value_by_id_or_default(item, "product_version");
    case CategoryKind::CryptoWallet:
    case CategoryKind::Template0DollarDollar:
    case CategoryKind::Template099:
    case CategoryKind::Template900:
    case CategoryKind::Template909:
    case CategoryKind::Person:
    case CategoryKind::Template914:
    case CategoryKind::Template912:
    case CategoryKind::Template913:
    case CategoryKind::Custom: return item.overview.subtitle;
  }
  // Reached only by a kind the switch does not name.
  return item.overview.subtitle;
}

std::string compute_subtitle_wasm(const Item& item) { return compute_subtitle<WasmInterface>(item); }

// Cuts at the first line break or after 80 characters, whichever comes first. Characters are UTF-8
// code points, so the result may be longer than 80 bytes. A text that begins with a line break
// gives an empty string.
std::string first_line(std::string_view text) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || c == '\r') return std::string(text.substr(0, i));
    // Continuation bytes have the form 10xxxxxx and are not counted: "é" is 0xC3 0xA9, and only
    // 0xC3 counts.
    if ((c & 0xC0) != 0x80) {  // a character starts here
      // The cut falls where the 81st character starts, so no multi-byte character is split, and a
      // text of exactly 80 comes back whole.
      if (characters == kFirstLineCharacters) return std::string(text.substr(0, i));
      ++characters;
    }
  }
  return std::string(text);
}

// Trimming removes the joining space when a name is missing: an empty first name with "Smith"
// gives " Smith", then "Smith", and two empty names give an empty string.
std::string find_identity_subtitle(const Item& item) {
  std::string name = get_field_string_value_by_id_or_default(item, "firstname");
  name += ' ';
  name += get_field_string_value_by_id_or_default(item, "lastname");
  return std::string(tev::trim_white_space(name));
}

// Only the first field with the id is looked at. If it holds something other than Text the result
// is empty, even when a later field with the same id has text.
std::string get_field_string_value_by_id_or_default(const Item& item, std::string_view id) {
  const SectionField* field = field_by_id(item, id);
  if (field == nullptr) return std::string();
  const auto* text = field->value.get_if<SectionFieldValue::Text>();
  return text == nullptr ? std::string() : text->text;
}

}  // namespace tev_locale_util::item
