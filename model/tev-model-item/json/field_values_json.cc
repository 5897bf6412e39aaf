/*
 * Translates section fields between JSON and SectionFieldValue, with "k" choosing the alternative,
 * "v" holding its value and "a" its attributes. Loading dispatches on the kind, and for two kinds
 * on the field id too; saving takes the kind from the alternative's index and writes "v" and the
 * attributes in two separate functions. Readers replace what they cannot use by an empty value.
 * The writers' `unusable` tests mirror those readers, so that under the keep-unread rule an empty
 * model value does not erase stored data that was never understood.
 */
#include "model/tev-model-item/json/field_values_json.h"

#include <charconv>
#include <limits>
#include <utility>

#include "model/tev-model-item/json/details_keys.h"
#include "model/tev-model-item/json/key_objects.h"

namespace tev_model_item::json {

namespace {

using V = SectionFieldValue;

// Passes a null object through as "not found", so lookups can be chained without a test at each
// step.
const Json* member(const Json* object, std::string_view key) {
  return object != nullptr ? tev_json::get_member(*object, key) : nullptr;
}

// Decimal digits after an optional sign; `allow_minus` for signed values.
template <class I>
std::optional<I> parse_decimal(std::string_view text, bool allow_minus) {
  bool negative = false;
  // At most one sign is taken off. When minus is not allowed it stays in the text and the digit
  // check below refuses it.
  if (!text.empty() && (text[0] == '+' || (allow_minus && text[0] == '-'))) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // Catches the empty text as well as a sign with nothing after it.
  if (text.empty()) return std::nullopt;
  // std::from_chars accepts a minus by itself, so without this check "+-5" would read as -5 for a
  // signed type.
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // Parsed with the sign so that the most negative value fits.
  std::string digits = negative ? "-" + std::string(text) : std::string(text);
  I value{};
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A number too large for the type sets `ec`, so overflow gives none and not a clipped value.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// Dates may be stored as a number or as decimal text: -5, "-5" and "+5" all read, while 1.5 and
// "1.5" give none.
std::optional<std::int64_t> date_of(const Json& v) {
  if (v.is_string()) return parse_decimal<std::int64_t>(v.get_ref<const Json::string_t&>(), true);
  return read_i64(v);
}

std::optional<MonthYear> month_year_of(const Json& v) {
  std::optional<std::uint32_t> n;
  if (v.is_string()) {
    // Text that does not fit 32 bits gives none, the same limit as for numbers in the next branch.
    n = parse_decimal<std::uint32_t>(v.get_ref<const Json::string_t&>(), false);
  } else if (v.is_number_unsigned() && v.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()) {
    n = static_cast<std::uint32_t>(v.get<std::uint64_t>());
  }
  if (!n.has_value()) return std::nullopt;
  // The last two digits are the month and the rest the year; below 10000 the year has at most two
  // digits and counts from 2000. So 202512 and 2512 both mean month 12 of 2025. The month's range
  // is not checked here: 202513 is passed on as month 13.
  const std::uint32_t month = *n % 100;
  const std::uint32_t year = *n / 100 + (*n < 10000 ? 2000 : 0);
  return MonthYear::from_year_month(year, month);
}

// The alert of a dated value: a relative alert of a known discrete value is
// held with that value's length; one that does not read is dropped.
std::optional<ExpiryAlertTime> alert_of(const Json& field) {
  const Json* a = object_member(field, "a");
  if (a == nullptr) return std::nullopt;
  std::optional<MaybeExpiryAlertTime> read = read_maybe_unknown_expiry_attribute_alert(*a);
  // An alert that is not understood is not carried in the model. save_alert() is what keeps its
  // stored form from being lost.
  if (!read.has_value() || !read->is_known()) return std::nullopt;
  ExpiryAlertTime alert = read->known_value();
  // The length is derived from the named value, so it replaces any length that was read along with
  // it. A relative alert whose value is unknown keeps the length it came with.
  if (auto* relative = alert.as_relative(); relative != nullptr && relative->value.is_known()) {
    relative->length = length_in_seconds(relative->value.known_value());
  }
  return alert;
}

// All or nothing: three texts and a known key type, or no metadata. The private key here is the
// copy inside the attributes, separate from the one in "v".
std::optional<tev_model_item_types::SshKeyMetadata> ssh_key_metadata(const Json& field) {
  const Json* a = object_member(field, "a");
  const Json* attributes = a != nullptr ? object_member(*a, "sshKeyAttributes") : nullptr;
  if (attributes == nullptr) return std::nullopt;
  std::optional<std::string> private_key = load_string(*attributes, "privateKey");
  std::optional<std::string> public_key = load_string(*attributes, "publicKey");
  std::optional<std::string> fingerprint = load_string(*attributes, "fingerprint");
  const Json* key_type = object_member(*attributes, "keyType");
  if (!private_key || !public_key || !fingerprint || key_type == nullptr) return std::nullopt;
  const Json* t = tev_json::get_member(*key_type, "t");
  std::optional<tev_model_item_types::SshKeyType> type;
  if (is_text(t, "ed25519")) {
    type = tev_model_item_types::SshKeyType::ed25519();
  } else if (is_text(t, "rsa")) {
    const Json* c = tev_json::get_member(*key_type, "c");
    // The size has to fit the 16 bits it is held in. A "c" of 4096 is accepted; 65536, a negative
    // number or a text leaves the type unset, which then rejects the whole metadata.
    if (c != nullptr && c->is_number_unsigned() && c->get<std::uint64_t>() <= 65535) {
      type = tev_model_item_types::SshKeyType::rsa(static_cast<std::uint16_t>(c->get<std::uint64_t>()));
    }
  }
  if (!type.has_value()) return std::nullopt;
  return tev_model_item_types::SshKeyMetadata{std::move(*private_key), std::move(*public_key), std::move(*fingerprint),
                                              *type};
}

std::optional<SsoLogin> sso_login_of(const Json& field) {
  const Json* v = object_member(field, "v");
  if (v == nullptr) return std::nullopt;
  std::optional<std::string> provider = load_string(*v, "provider");
  // The provider text is what makes a login; without it "v" counts as no login, even if it holds
  // an item link.
  if (!provider.has_value()) return std::nullopt;
  SsoLogin login{SsoLoginProvider::from_model_string(std::move(*provider)), std::nullopt};
  if (const Json* item = object_member(*v, "item")) {
    auto vault_id = load_uuid<tev_uuid::Vault>(*item, "vaultUuid");
    auto item_id = load_uuid<tev_uuid::Item>(*item, "itemUuid");
    // Half a reference is useless, so the link is set only when both ids load. The login itself is
    // kept either way.
    if (vault_id && item_id) login.item = SsoLoginItemReference{std::move(*vault_id), std::move(*item_id)};
  }
  return login;
}

// Where "v" or the application id cannot be read the result is Unrecognized, which matters on
// saving: save_section_field_value() then writes nothing and the stored field survives.
SectionFieldValue managed_application_of(const Json& field) {
  const Json* v = object_member(field, "v");
  if (v == nullptr) {
    TEV_LOG_ERROR("Failed to deserialize managed application field: \"v\" is not a JSON object");
    return V::Unrecognized{};
  }
  std::optional<std::string> application_id = load_string(*v, "applicationUuid");
  if (!application_id.has_value()) {
    TEV_LOG_ERROR("Failed to load application UUID for managed application field");
    return V::Unrecognized{};
  }
  std::optional<std::string> email = load_string(*v, "email");
  // Unlike the id, a missing email or URL is only logged and becomes an empty text, so the field
  // stays usable.
  if (!email.has_value()) TEV_LOG_ERROR("Failed to load email for managed application field");
  std::optional<std::string> url = load_string(*v, "loginInitiationUrl");
  if (!url.has_value()) TEV_LOG_ERROR("Failed to load login initiation url for managed application field");
  return V::ManagedApplication{ManagedApplication{std::move(email).value_or(std::string()),
                                                  std::move(url).value_or(std::string()),
                                                  tev_uuid::SharedText(std::move(*application_id))}};
}

// ---------------------------------------------------------------------------
// Writing.

bool unusable_date(const Json& v) { return !date_of(v).has_value(); }
// Calls the reader itself, so what counts as unusable on saving cannot drift from what loading
// rejects.
bool unusable_month_year(const Json& v) { return !month_year_of(v).has_value(); }
// One text member among the five is enough to make the stored address usable. {"city":5} is
// therefore unusable and can be kept, while {"city":"Rome","zip":5} is removed whole when the
// model's address is empty.
bool unusable_address(const Json& v) {
  if (!v.is_object()) return true;
  for (std::string_view key : {"street", "city", "country", "zip", "state"}) {
    if (const Json* m = tev_json::get_member(v, key); m != nullptr && m->is_string()) return false;
  }
  return true;
}

void save_text_value(Json& field, std::string_view text, KeepUnread keep) {
  if (text.empty()) {
    // An empty text either means the user cleared the value or that the stored one was not a
    // string; only the second is kept. A stored 42 stays, a stored "abc" goes.
    if (!keep.keeps(field, "v", true, not_a_string)) remove_key(field, "v");
    return;
  }
  update_json_str(field, "v", text);
}

// A non-empty text is set, an empty one removed (kept when the stored member is not a string).
void save_optional_text(Json& object, std::string_view key, std::string_view text, KeepUnread keep) {
  if (text.empty() && keep.keeps(object, key, true, not_a_string)) return;
  save_non_empty_str(object, key, text);
}

// The test is a plain function pointer, so only functions and lambdas without captures can be
// passed.
void remove_value(Json& field, KeepUnread keep, bool (*unusable)(const Json&)) {
  if (!keep.keeps(field, "v", true, unusable)) remove_key(field, "v");
}

void save_address(Json& field, const std::optional<SectionFieldAddress>& address, KeepUnread keep) {
  // No address and an address of five empty texts are the same thing to the writer.
  const bool empty = !address.has_value() || (address->street.empty() && address->city.empty() &&
                                              address->country.empty() && address->zip.empty() && address->state.empty());
  // Returns before child_object(), so clearing an address does not leave an empty object in "v".
  if (empty) return remove_value(field, keep, unusable_address);
  Json& v = child_object(field, "v");
  // These calls fix the order in which a new address gets its members; in a stored one each member
  // keeps its place.
  save_optional_text(v, "street", address->street, keep);
  save_optional_text(v, "city", address->city, keep);
  save_optional_text(v, "state", address->state, keep);
  save_optional_text(v, "country", address->country, keep);
  save_optional_text(v, "zip", address->zip, keep);
}

void save_formatted_text(Json& field, const FormattedText& text, KeepUnread keep) {
  // The content decides whether there is a value at all: when it is empty, "v" goes as a whole,
  // together with the display texts and format members. Only a stored "v" without a text "content"
  // is kept.
  if (text.content.empty()) {
    return remove_value(field, keep, [](const Json& v) {
      const Json* content = v.is_object() ? tev_json::get_member(v, "content") : nullptr;
      return content == nullptr || !content->is_string();
    });
  }
  Json& v = child_object(field, "v");
  update_json_str(v, "content", text.content);
  const bool lexical = text.content_type == FormattedTextContentType::Lexical;
  // Anything but "lexical" loads as the plain type, so a stored text outside the two known ones is
  // kept as long as the model is not Lexical. Setting Lexical overwrites it.
  if (!keep.keeps(v, "contentType", !lexical, [](const Json& m) { return !is_text(&m, "text") && !is_text(&m, "lexical"); })) {
    update_json_str(v, "contentType", lexical ? "lexical" : "text");
  }
  // Version 0 is what an unreadable version leaves in the model. A stored "2" in quotes thus
  // survives a save with version 0 but is replaced by a save with version 3.
  if (!keep.keeps(v, "formatVersion", text.format_version == 0, [](const Json& m) {
        return !m.is_number_unsigned() || m.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max();
      })) {
    // Written as an unsigned number, because the reader accepts the version only if
    // is_number_unsigned() holds.
    tev_json::set_member(v, "formatVersion", Json(static_cast<std::uint64_t>(text.format_version)));
  }
  const bool formatted = text.content_format == FormattedTextContentFormat::FormattedText;
  // Same scheme as the content type: plain text is the fallback, and a stored name other than the
  // two known ones stays while the model holds it.
  if (!keep.keeps(v, "contentFormat", !formatted,
                  [](const Json& m) { return !is_text(&m, "plainText") && !is_text(&m, "formattedText"); })) {
    update_json_str(v, "contentFormat", formatted ? "formattedText" : "plainText");
  }
  save_optional_text(v, "plainTextDisplayValue", text.plain_text_display_value, keep);
  save_optional_text(v, "htmlDisplayValue", text.html_display_value, keep);
}

void save_sso_login(Json& field, const std::optional<SsoLogin>& login, KeepUnread keep) {
  if (!login.has_value()) {
    // Mirrors sso_login_of(): a "v" that is no object or has no provider text gave no login, so it
    // is not treated as a deleted one.
    return remove_value(field, keep, [](const Json& v) { return !v.is_object() || !load_string(v, "provider"); });
  }
  Json& v = child_object(field, "v");
  // "provider" is written even when its text is empty: the reader takes a "v"
  // without it for no login, so dropping it would lose the login and its item
  // link on the next save.
  update_json_str(v, "provider", login->provider.model_text());
  // Both ids are written together, since the reader accepts a link only with the two present.
  if (login->item.has_value()) {
    Json& item = child_object(v, "item");
    update_json_str(item, "vaultUuid", login->item->vault_id.as_str());
    update_json_str(item, "itemUuid", login->item->item_id.as_str());
  } else if (!keep.keeps(v, "item", true, [](const Json& m) {
               return !m.is_object() || !load_string(m, "vaultUuid") || !load_string(m, "itemUuid");
             })) {
    // Reached when the model has no link and the stored one was complete, or when the rule is off.
    // A stored link with only one id text is kept under the rule.
    remove_key(v, "item");
  }
}

// A missing email loads as an empty text, so it is not written back as "", and a stored email that
// is a number stays under the rule.
void save_managed_application(Json& field, const ManagedApplication& app, KeepUnread keep) {
  Json& v = child_object(field, "v");
  save_optional_text(v, "applicationUuid", app.application_id.view(), keep);
  save_optional_text(v, "email", app.email, keep);
  save_optional_text(v, "loginInitiationUrl", app.login_initiation_url, keep);
}

void save_file(Json& field, const std::optional<DocumentAttributes>& attributes, KeepUnread keep) {
  if (!attributes.has_value()) {
    // Loading needs an object with a readable nonce; a file value that fails either condition is
    // kept as unread.
    return remove_value(field, keep, [](const Json& v) { return !v.is_object() || !nonce_reads(v); });
  }
  update_document_attributes(child_object(field, "v"), *attributes, keep);
}

// Whether the stored "v" is the text the model holds (the stored attribute belongs to it).
bool same_text_value(const Json* stored_field, std::string_view text) {
  // A missing or non-text "v" reads as an empty text, so it matches a model value that is empty.
  return stored_field != nullptr && section_field_value_str(*stored_field) == text;
}

// `unusable_value` is the reader's test of the stored "v".
void save_alert(Json& attributes, const std::optional<ExpiryAlertTime>& alert, bool has_value, const Json* stored_field,
                bool (*unusable_value)(const Json&), KeepUnread keep) {
  // An alert in the model wins over whatever is stored, even over one that did not read.
  if (alert.has_value()) {
    save_expiry_attribute_alert(attributes, MaybeExpiryAlertTime::known(*alert));
    return;
  }
  // Kept: an alert that does not read, and any alert of a stored value that did not read.
  const Json* stored_v = stored_field != nullptr ? tev_json::get_member(*stored_field, "v") : nullptr;
  // An alert is loaded only along with its value. If "v" was, say, "soon", no date was read and a
  // perfectly readable alert never reached the model, so its absence there is no deletion. Once
  // the model has a value, this reason no longer applies.
  const bool stored_value_unread = !has_value && stored_v != nullptr && unusable_value(*stored_v);
  if (keep.keeps(attributes, "alertAt", true, [&](const Json& m) {
        return stored_value_unread || !MaybeExpiryAlertTime::try_from_json(tev_json::to_value(m)).is_known();
      })) {
    return;
  }
  // Reached with the rule on when the stored alert was readable and its value was too, or has
  // since been given: the missing alert is then the user's choice.
  save_expiry_attribute_alert(attributes, std::nullopt);
}

}  // namespace

// Returns a view into `field` itself, so it is valid only while that JSON value lives and its "v"
// is not changed. A missing "v" and one that is not a text both give an empty view, which callers
// cannot tell apart.
std::string_view section_field_value_str(const Json& field) {
  const Json* v = tev_json::get_member(field, "v");
  if (v == nullptr || !v->is_string()) return {};
  return v->get_ref<const Json::string_t&>();
}

// The owning form, for model values that must outlive the JSON they were read from.
std::string section_field_value_string(const Json& field) { return std::string(section_field_value_str(field)); }

std::optional<DatedValue<std::int64_t>> section_field_value_date(const Json& field) {
  const Json* v = tev_json::get_member(field, "v");
  std::optional<std::int64_t> seconds = v != nullptr ? date_of(*v) : std::nullopt;
  // Without a date the alert is not even read; DatedValue has no way to hold an alert alone, and
  // save_alert() accounts for this.
  if (!seconds.has_value()) return std::nullopt;
  return DatedValue<std::int64_t>{*seconds, alert_of(field)};
}

std::optional<DatedValue<MonthYear>> section_field_value_month_year(const Json& field) {
  const Json* v = tev_json::get_member(field, "v");
  std::optional<MonthYear> value = v != nullptr ? month_year_of(*v) : std::nullopt;
  // Same rule as for dates: no month and year, no alert.
  if (!value.has_value()) return std::nullopt;
  return DatedValue<MonthYear>{*value, alert_of(field)};
}

// Always returns an address: members that are missing or not texts become empty. Whether there is
// an address at all is decided by the caller, which checks that "v" is an object.
SectionFieldAddress load_section_field_address(const Json& v) {
  auto text = [&](std::string_view key) { return load_string(v, key).value_or(std::string()); };
  return SectionFieldAddress{text("street"), text("city"), text("country"), text("zip"), text("state")};
}

// Each member falls back by itself to the default of FormattedText, so one bad member does not
// cost the others. Null and non-objects give the default value, never an error.
FormattedText load_formatted_text_attributes(const Json* v) {
  FormattedText out;
  if (v == nullptr || !v->is_object()) return out;
  out.content = load_string(*v, "content").value_or(std::string());
  // Only "lexical" is looked for; "text", an unknown name and a missing member all leave the
  // default.
  if (is_text(tev_json::get_member(*v, "contentType"), "lexical")) out.content_type = FormattedTextContentType::Lexical;
  if (const Json* version = tev_json::get_member(*v, "formatVersion");
      version != nullptr && version->is_number_unsigned() &&
      version->get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()) {
    // The range test before it makes this narrowing exact; 4294967296 would leave the default
    // version.
    out.format_version = static_cast<std::uint32_t>(version->get<std::uint64_t>());
  }
  if (is_text(tev_json::get_member(*v, "contentFormat"), "formattedText")) {
    out.content_format = FormattedTextContentFormat::FormattedText;
  }
  out.plain_text_display_value = load_string(*v, "plainTextDisplayValue").value_or(std::string());
  out.html_display_value = load_string(*v, "htmlDisplayValue").value_or(std::string());
  return out;
}

// Takes the attributes object rather than the field, so the writer can use the same function to
// test stored attributes. One provider type is known, and it needs both ids as texts; anything
// less gives no provider.
std::optional<EmailProvider> section_field_email_provider(const Json* attributes) {
  if (attributes == nullptr || !attributes->is_object()) return std::nullopt;
  const Json* provider = object_member(*attributes, "provider");
  if (provider == nullptr || !is_text(tev_json::get_member(*provider, "type"), "fastmail")) return std::nullopt;
  const Json* data = tev_json::get_member(*provider, "data");
  if (data == nullptr) return std::nullopt;
  std::optional<std::string> alias = data->is_object() ? load_string(*data, "aliasId") : std::nullopt;
  std::optional<std::string> account = data->is_object() ? load_string(*data, "accountId") : std::nullopt;
  if (!alias || !account) return std::nullopt;
  return EmailProvider{std::move(*alias), std::move(*account)};
}

// The kind alone picks the alternative except for "string" and "concealed", which the id splits
// further. The tests are on the prefix and are case-sensitive: "TOTP_1" gives a Totp, "totp_1" a
// plain Concealed. Both alternatives of a pair share one kind on writing, so it is the id that
// restores the distinction on the next load.
SectionFieldValue load_section_field_value(std::string_view kind, std::string_view id, const Json& field) {
  auto text = [&] { return section_field_value_string(field); };
  if (kind == "string") return id.starts_with("ccnum") ? SectionFieldValue(V::CreditCardNumber{text()}) : V::Text{text()};
  if (kind == "concealed") return id.starts_with("TOTP") ? SectionFieldValue(V::Totp{text()}) : V::Concealed{text()};
  if (kind == "cctype") return V::CreditCardType{text()};
  if (kind == "gender") return V::Gender{text()};
  if (kind == "menu") return V::Menu{text()};
  if (kind == "phone") return V::Phone{text()};
  if (kind == "URL") return V::Url{text()};
  if (kind == "reference") return V::Reference{tev_uuid::Uuid<tev_uuid::Item>(text())};
  if (kind == "email") return V::Email{text(), section_field_email_provider(member(&field, "a"))};
  if (kind == "sshKey") return V::SshKey{text(), ssh_key_metadata(field)};
  if (kind == "date") return V::Date{section_field_value_date(field)};
  if (kind == "monthYear") return V::MonthYear{section_field_value_month_year(field)};
  if (kind == "address") {
    const Json* v = object_member(field, "v");
    // Tells an address that is not an object (none) from an object with nothing readable in it
    // (five empty texts).
    return V::Address{v != nullptr ? std::optional(load_section_field_address(*v)) : std::nullopt};
  }
  if (kind == "formattedText") return V::FormattedText{load_formatted_text_attributes(member(&field, "v"))};
  if (kind == "file") {
    const Json* v = object_member(field, "v");
    return V::File{v != nullptr ? load_document_attributes(*v) : std::nullopt};
  }
  if (kind == "ssoLogin") return V::SsoLogin{sso_login_of(field)};
  if (kind == "managedApplication") return managed_application_of(field);
  // An unknown kind keeps no text here; the stored field is its only copy, which is why saving
  // leaves it untouched.
  return V::Unrecognized{};
}

std::optional<std::string_view> kind_of(const SectionFieldValue& value) {
  // Indexed by the variant's position, so the order has to follow the alternatives of
  // SectionFieldValue exactly. "string" and "concealed" appear twice, as two alternatives share
  // each of them. A new alternative inserted in the middle needs its entry at the same place, or
  // later values would be saved under a wrong kind.
  static constexpr std::string_view kKinds[] = {
      "address", "concealed", "string", "cctype", "date", "monthYear", "email", "gender", "menu", "phone",
      "reference", "string", "formattedText", "concealed", "URL", "file", "ssoLogin", "sshKey", "managedApplication"};
  // An index past the table means Unrecognized, which has no kind of its own.
  if (value.index() >= std::size(kKinds)) return std::nullopt;
  return kKinds[value.index()];
}

// Writes "k" and "v" only; alerts, the email provider and SSH metadata belong to
// save_section_field_value_attribute(). A caller that needs the field as it was stored for that
// second function has to keep it before this one changes "v".
void save_section_field_value(Json& field, const SectionFieldValue& value, KeepUnread keep) {
  const std::optional<std::string_view> kind = kind_of(value);
  if (!kind.has_value()) return;  // Unrecognized: "k" and "v" stay as loaded
  update_json_str(field, "k", *kind);
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, V::Address>) {
          save_address(field, v.address, keep);
        } else if constexpr (std::is_same_v<T, V::Date>) {
          // A date is written as a number even if it was stored as text, so "12" becomes 12.
          if (v.date.has_value()) update_json_i64(field, "v", v.date->value);
          else remove_value(field, keep, unusable_date);
        } else if constexpr (std::is_same_v<T, V::MonthYear>) {
          if (v.month_year.has_value()) {
            // Unsigned, as month_year_of() refuses signed numbers. A stored text is turned into a
            // number here as well.
            tev_json::set_member(field, "v", Json(static_cast<std::uint64_t>(v.month_year->value.number())));
          } else {
            remove_value(field, keep, unusable_month_year);
          }
        } else if constexpr (std::is_same_v<T, V::Email>) {
          save_text_value(field, v.address, keep);
        } else if constexpr (std::is_same_v<T, V::Reference>) {
          save_text_value(field, v.item_id.as_str(), keep);
        } else if constexpr (std::is_same_v<T, V::FormattedText>) {
          save_formatted_text(field, v.formatted, keep);
        } else if constexpr (std::is_same_v<T, V::File>) {
          save_file(field, v.attributes, keep);
        } else if constexpr (std::is_same_v<T, V::SsoLogin>) {
          save_sso_login(field, v.login, keep);
        } else if constexpr (std::is_same_v<T, V::SshKey>) {
          save_text_value(field, v.private_key, keep);
        } else if constexpr (std::is_same_v<T, V::ManagedApplication>) {
          save_managed_application(field, v.application, keep);
        } else if constexpr (requires { v.text; }) {
          // Takes every alternative that simply has a `text` member. An alternative with neither a
          // branch above nor such a member would still compile, but only its "k" would be written.
          save_text_value(field, v.text, keep);
        }
      },
      value.variant());
}

// Writes the attributes that belong to a value: alerts, the email provider and SSH metadata; other
// alternatives leave `attributes` alone. `stored_field` is the field as it was stored and may be
// null. It has to be the state before the new "v" was written, because comparing a value with
// itself would always match and keep attributes of an older one.
void save_section_field_value_attribute(Json& attributes, const SectionFieldValue& value, const Json* stored_field,
                                        KeepUnread keep) {
  if (const auto* date = value.get_if<V::Date>()) {
    save_alert(attributes, date->date ? date->date->alert_at : std::nullopt, date->date.has_value(), stored_field,
               unusable_date, keep);
  } else if (const auto* month_year = value.get_if<V::MonthYear>()) {
    save_alert(attributes, month_year->month_year ? month_year->month_year->alert_at : std::nullopt,
               month_year->month_year.has_value(), stored_field, unusable_month_year, keep);
  } else if (const auto* email = value.get_if<V::Email>()) {
    // With a provider in the model, the nested objects are edited in place, so unknown members
    // beside the two ids stay.
    if (email->provider.has_value()) {
      Json& provider = child_object(attributes, "provider");
      update_json_str(provider, "type", "fastmail");
      Json& data = child_object(provider, "data");
      update_json_str(data, "aliasId", email->provider->alias_id);
      update_json_str(data, "accountId", email->provider->account_id);
    } else if (!(same_text_value(stored_field, email->address) &&
                 keep.keeps(attributes, "provider", true,
                            [&](const Json&) { return !section_field_email_provider(&attributes).has_value(); }))) {
      // An unreadable provider is kept only while the address is the stored one. After changing
      // the address from "x@a" to "y@a" it would describe the wrong mailbox, so it goes.
      remove_key(attributes, "provider");
    }
  } else if (const auto* ssh = value.get_if<V::SshKey>()) {
    if (ssh->metadata.has_value()) {
      // The metadata has its own copy of the private key; the one in "v" is written by
      // save_section_field_value().
      Json& meta = child_object(attributes, "sshKeyAttributes");
      update_json_str(meta, "privateKey", ssh->metadata->private_key);
      update_json_str(meta, "publicKey", ssh->metadata->public_key);
      update_json_str(meta, "fingerprint", ssh->metadata->fingerprint);
      Json& key_type = child_object(meta, "keyType");
      if (ssh->metadata->key_type.is_rsa()) {
        update_json_str(key_type, "t", "rsa");
        // The size is written as an unsigned number, the only form ssh_key_metadata() accepts.
        tev_json::set_member(key_type, "c", Json(static_cast<std::uint64_t>(ssh->metadata->key_type.rsa_bits())));
      } else {
        update_json_str(key_type, "t", "ed25519");
        // Only RSA has a size; without this, changing a stored RSA key to ed25519 would leave the
        // old one behind.
        remove_key(key_type, "c");
      }
    } else if (!(same_text_value(stored_field, ssh->private_key) &&
                 keep.keeps(attributes, "sshKeyAttributes", true,
                            [&](const Json&) { return !ssh_key_metadata(*stored_field).has_value(); }))) {
      // Unreadable metadata survives only beside the private key it was stored with. The text
      // comparison has to come first in the condition: it is false for a null `stored_field`,
      // which keeps the test after it from dereferencing null.
      remove_key(attributes, "sshKeyAttributes");
    }
  }
}

}  // namespace tev_model_item::json
