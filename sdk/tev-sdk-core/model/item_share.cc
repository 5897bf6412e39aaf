/*
 * Maps the sharing records and their enums to and from JSON. Constant tables hold the spellings,
 * and an enum's value, or for durations its position in kDurations, serves as the index, so table
 * order has to follow declaration order. Record readers fill a default-constructed struct and pass
 * on the first error, while the record writers emit their keys in a fixed order. ItemShareParams
 * has a reader but no writer.
 */
#include "sdk/tev-sdk-core/model/item_share.h"

#include "sdk/tev-sdk-core/model/record_forms.h"

namespace tev_sdk_core::model::item_share {

namespace {

// Parallel to kDurations: entry i here names entry i there. A new duration must go into both at
// the same position, because read_json uses a position found in this table to index the other.
constexpr std::string_view kDurationSpellings[] = {"OneHour", "OneDay", "SevenDays", "FourteenDays", "ThirtyDays"};
constexpr ItemShareDuration kDurations[] = {ItemShareDuration::OneHour, ItemShareDuration::OneDay,
                                            ItemShareDuration::SevenDays, ItemShareDuration::FourteenDays,
                                            ItemShareDuration::ThirtyDays};
constexpr std::string_view kAllowedTypeSpellings[] = {"Authenticated", "Public"};
// from_letter casts a position in this table straight to the enum, so "A" at 0 means Authenticated
// and "P" at 1 means Public; reordering would silently swap the two.
constexpr std::string_view kAllowedTypeLetters[] = {"A", "P"};
constexpr std::string_view kRecipientTypeSpellings[] = {"Email", "Domain"};
constexpr std::string_view kRecipientTypeLetters[] = {"E", "D"};
// Indexed by ValidRecipient::Kind. Kind and AllowedRecipientType list Email and Domain in the same
// order, which lets kRecipientTypeSpellings serve both.
constexpr std::string_view kRecipientKeys[] = {"email", "domain"};
constexpr std::string_view kRecipientRecords[] = {"ValidRecipient::Email", "ValidRecipient::Domain"};

const tev_json::AdjacentTagging kRecipientTagging{
    "ValidRecipient", tev_json::Variants{"ValidRecipient", kRecipientTypeSpellings}, "type", "parameters"};

// A duration's value is its seconds, not its position, so the table is searched: SevenDays gives
// 2. A value that is not in the table gives 5, the table's size, which a caller must check before
// indexing.
std::size_t duration_index(ItemShareDuration duration) {
  std::size_t i = 0;
  while (i < std::size(kDurations) && kDurations[i] != duration) ++i;
  return i;
}

template <class E>
std::optional<E> from_letter(std::string_view letter, std::span<const std::string_view> letters) {
  for (std::size_t i = 0; i < letters.size(); ++i) {
    // The match is exact, case included: "D" is found at position 1 of the recipient letters and
    // becomes Domain, while "d" finds nothing.
    if (letters[i] == letter) return static_cast<E>(i);
  }
  return std::nullopt;
}

}  // namespace

std::string_view spelling(ItemShareDuration duration) {
  const std::size_t i = duration_index(duration);
  return i < std::size(kDurationSpellings) ? kDurationSpellings[i] : std::string_view();
}

std::optional<ItemShareDuration> duration_from_seconds(std::uint64_t seconds) {
  for (ItemShareDuration d : kDurations) {
    // The enum is widened instead of the argument being narrowed; cut to 32 bits, 3600 + 2^32
    // would pass for OneHour.
    if (static_cast<std::uint64_t>(d) == seconds) return d;
  }
  return std::nullopt;
}

std::string_view spelling(AllowedType type) { return internal::spelling_of(type, kAllowedTypeSpellings); }
std::string_view server_letter(AllowedType type) { return internal::spelling_of(type, kAllowedTypeLetters); }
std::optional<AllowedType> allowed_type_from_letter(std::string_view letter) {
  return from_letter<AllowedType>(letter, kAllowedTypeLetters);
}
std::string_view spelling(AllowedRecipientType type) { return internal::spelling_of(type, kRecipientTypeSpellings); }
std::string_view server_letter(AllowedRecipientType type) { return internal::spelling_of(type, kRecipientTypeLetters); }
std::optional<AllowedRecipientType> allowed_recipient_type_from_letter(std::string_view letter) {
  return from_letter<AllowedRecipientType>(letter, kRecipientTypeLetters);
}

tev::Result<ItemShareDuration, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                          tev_json::Tag<ItemShareDuration>) {
  // Read as a position and not as the enum, whose values are seconds: "OneDay" gives 1, and
  // kDurations[1] is the result.
  TEV_ASSIGN_OR_RETURN(std::size_t i, internal::read_spelled<std::size_t>(d, "ItemShareDuration", kDurationSpellings));
  return kDurations[i];
}

tev::Result<AllowedType, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<AllowedType>) {
  return internal::read_spelled<AllowedType>(d, "AllowedType", kAllowedTypeSpellings);
}

tev::Result<AllowedRecipientType, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                             tev_json::Tag<AllowedRecipientType>) {
  return internal::read_spelled<AllowedRecipientType>(d, "AllowedRecipientType", kRecipientTypeSpellings);
}

tev::Result<ValidRecipient, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ValidRecipient>) {
  // The type may be given by name or by index, so "Domain" and 1 both reach the callback as
  // variant 1, which is also the Kind value and the index into the recipient tables.
  return internal::read_adjacently_tagged_by_name_or_index<ValidRecipient>(
      d, kRecipientTagging,
      [](std::size_t variant, tev_json::Deserializer* parameters) -> tev::Result<ValidRecipient, tev_json::Error> {
        // A type without parameters, as in {"type":"Email"}, arrives as null and has to be refused
        // before the dereference below.
        if (parameters == nullptr) return tev::Err(tev_json::Error::missing_field("parameters"));
        ValidRecipient r{static_cast<ValidRecipient::Kind>(variant), {}};
        // The one key looked for depends on the variant, so type Email with only a "domain" key
        // fails with a missing `email`. The record name turns up in error messages, as in
        // "expected struct variant ValidRecipient::Email".
        TEV_TRY(tev_json::read_record(
            *parameters, tev_json::Record{kRecipientRecords[variant], false, false, tev_json::RecordKind::StructVariant},
            tev_json::field(kRecipientKeys[variant], r.text)));
        return r;
      });
}

tev::Result<ItemShareFiles, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ItemShareFiles>) {
  ItemShareFiles f;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"ItemShareFiles"}, tev_json::field("allowed", f.allowed),
                                tev_json::field("maxSize", f.max_size), tev_json::field("allowedTypes", f.allowed_types),
                                tev_json::field("allowedRecipientTypes", f.allowed_recipient_types),
                                tev_json::field("maxExpiry", f.max_expiry),
                                tev_json::field("defaultExpiry", f.default_expiry),
                                tev_json::field("maxViews", f.max_views)));
  return f;
}

tev::Result<ItemShareAccountPolicy, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                               tev_json::Tag<ItemShareAccountPolicy>) {
  ItemShareAccountPolicy p;
  // The listed order matters beyond looks: the record may also come as an array, read by position,
  // and the first missing field in this order is the one reported.
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"ItemShareAccountPolicy"}, tev_json::field("maxExpiry", p.max_expiry),
                                tev_json::field("defaultExpiry", p.default_expiry),
                                tev_json::field("maxViews", p.max_views), tev_json::field("allowedTypes", p.allowed_types),
                                tev_json::field("allowedRecipientTypes", p.allowed_recipient_types),
                                tev_json::field("files", p.files)));
  return p;
}

tev::Result<ItemShareParams, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ItemShareParams>) {
  ItemShareParams p;
  // Only oneTimeOnly has to be present; the two optional fields may be null or left out.
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"ItemShareParams"}, tev_json::field("recipients", p.recipients),
                                tev_json::field("expireAfter", p.expire_after),
                                tev_json::field("oneTimeOnly", p.one_time_only)));
  return p;
}

void write_json(tev_json::Writer& w, ItemShareDuration duration) { w.string(spelling(duration)); }
void write_json(tev_json::Writer& w, AllowedType type) { w.string(spelling(type)); }
void write_json(tev_json::Writer& w, AllowedRecipientType type) { w.string(spelling(type)); }

void write_json(tev_json::Writer& w, const ValidRecipient& recipient) {
  // The kind indexes both tables without a range check, so it must be one of the declared kinds.
  const auto i = static_cast<std::size_t>(recipient.kind);
  w.begin_object();
  w.field("type", kRecipientTypeSpellings[i]);
  w.key("parameters");
  w.begin_object();
  w.field(kRecipientKeys[i], recipient.text);
  w.end_object();
  w.end_object();
}

void write_json(tev_json::Writer& w, const ItemShareFiles& files) {
  // An empty optional is written as null and not dropped, so the output has the same seven keys
  // whatever the values are.
  w.begin_object();
  w.field("allowed", files.allowed);
  w.field("maxSize", files.max_size);
  w.field("allowedTypes", files.allowed_types);
  w.field("allowedRecipientTypes", files.allowed_recipient_types);
  w.field("maxExpiry", files.max_expiry);
  w.field("defaultExpiry", files.default_expiry);
  w.field("maxViews", files.max_views);
  w.end_object();
}

void write_json(tev_json::Writer& w, const ItemShareAccountPolicy& policy) {
  w.begin_object();
  w.field("maxExpiry", policy.max_expiry);
  w.field("defaultExpiry", policy.default_expiry);
  w.field("maxViews", policy.max_views);
  w.field("allowedTypes", policy.allowed_types);
  w.field("allowedRecipientTypes", policy.allowed_recipient_types);
  w.field("files", policy.files);
  w.end_object();
}

}  // namespace tev_sdk_core::model::item_share
