// The records of item sharing: the account's sharing policy for an item,
// validated recipients, and the choices for a new share.
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_SHARE_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_SHARE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "sdk/tev-sdk-core/error.h"
#include "vq/tev-vq-types/item_share.h"

namespace tev_sdk_core::model::item_share {

// How long a share stays valid; the value is its number of seconds.
enum class ItemShareDuration : std::uint32_t {
  OneHour = 3600,
  OneDay = 86400,
  SevenDays = 604800,
  FourteenDays = 1209600,
  ThirtyDays = 2592000,
};
std::string_view spelling(ItemShareDuration duration);
inline std::uint32_t seconds(ItemShareDuration duration) { return static_cast<std::uint32_t>(duration); }
// The duration of exactly that many seconds, if there is one.
std::optional<ItemShareDuration> duration_from_seconds(std::uint64_t seconds);

enum class AllowedType : std::uint8_t { Authenticated, Public };
std::string_view spelling(AllowedType type);
// "A" and "P".
std::string_view server_letter(AllowedType type);
std::optional<AllowedType> allowed_type_from_letter(std::string_view letter);

enum class AllowedRecipientType : std::uint8_t { Email, Domain };
std::string_view spelling(AllowedRecipientType type);
// "E" and "D".
std::string_view server_letter(AllowedRecipientType type);
std::optional<AllowedRecipientType> allowed_recipient_type_from_letter(std::string_view letter);

// A recipient that passed validation: {"type": "Email", "parameters": {"email": ...}}
// or {"type": "Domain", "parameters": {"domain": ...}}.
struct ValidRecipient {
  enum class Kind : std::uint8_t { Email, Domain };
  Kind kind = Kind::Email;
  std::string text;  // the address or the domain

  static ValidRecipient email(std::string address) { return {Kind::Email, std::move(address)}; }
  static ValidRecipient domain(std::string domain) { return {Kind::Domain, std::move(domain)}; }

  // The server's recipient of the same kind; any other kind is Internal
  // "unknown recipient type".
  [[nodiscard]] static tev::Result<ValidRecipient, Error> from_internal(
      const tev_vq_types::item_share::Recipient& recipient);
  tev_vq_types::item_share::Recipient to_internal() const;
  friend bool operator==(const ValidRecipient&, const ValidRecipient&) = default;
};

struct ItemShareFiles {
  bool allowed = false;                                               // "allowed"
  std::uint32_t max_size = 0;                                         // "maxSize"
  std::optional<std::vector<AllowedType>> allowed_types;              // "allowedTypes"
  std::optional<std::vector<AllowedRecipientType>> allowed_recipient_types;  // "allowedRecipientTypes"
  std::optional<ItemShareDuration> max_expiry;                        // "maxExpiry"
  std::optional<ItemShareDuration> default_expiry;                    // "defaultExpiry"
  std::optional<std::uint32_t> max_views;                             // "maxViews"

  friend bool operator==(const ItemShareFiles&, const ItemShareFiles&) = default;
};

struct ItemShareAccountPolicy {
  ItemShareDuration max_expiry = ItemShareDuration::OneHour;      // "maxExpiry"
  ItemShareDuration default_expiry = ItemShareDuration::OneHour;  // "defaultExpiry"
  std::optional<std::uint32_t> max_views;                         // "maxViews"
  std::vector<AllowedType> allowed_types;                         // "allowedTypes"
  std::vector<AllowedRecipientType> allowed_recipient_types;      // "allowedRecipientTypes"
  ItemShareFiles files;                                           // "files"

  // The server's policy: expiries must be one of the five durations
  // ("invalid item sharing duration"), codes known ("unknown allowed share
  // type", "unknown allowed recipient type"), the file size limit within 32
  // bits ("failed to convert to u32"); an absent "allowed" is false. The
  // first failure (in field order, the files record after the top level)
  // ends the conversion with Internal.
  [[nodiscard]] static tev::Result<ItemShareAccountPolicy, Error> from_internal(
      tev_vq_types::item_share::ShareItemPreflight preflight);
  // The same policy as the server's record ("allowed" always present).
  tev_vq_types::item_share::ShareItemPreflight to_internal() const;

  friend bool operator==(const ItemShareAccountPolicy&, const ItemShareAccountPolicy&) = default;
};

// Read only.
struct ItemShareParams {
  std::optional<std::vector<ValidRecipient>> recipients;  // "recipients": none or [] makes a public share
  std::optional<ItemShareDuration> expire_after;          // "expireAfter": none means the policy's default
  bool one_time_only = false;                             // "oneTimeOnly"

  friend bool operator==(const ItemShareParams&, const ItemShareParams&) = default;
};

tev::Result<ItemShareDuration, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ItemShareDuration>);
tev::Result<AllowedType, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<AllowedType>);
tev::Result<AllowedRecipientType, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                             tev_json::Tag<AllowedRecipientType>);
tev::Result<ValidRecipient, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ValidRecipient>);
tev::Result<ItemShareFiles, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ItemShareFiles>);
tev::Result<ItemShareAccountPolicy, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                               tev_json::Tag<ItemShareAccountPolicy>);
tev::Result<ItemShareParams, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ItemShareParams>);

void write_json(tev_json::Writer& w, ItemShareDuration duration);
void write_json(tev_json::Writer& w, AllowedType type);
void write_json(tev_json::Writer& w, AllowedRecipientType type);
void write_json(tev_json::Writer& w, const ValidRecipient& recipient);
void write_json(tev_json::Writer& w, const ItemShareFiles& files);
void write_json(tev_json::Writer& w, const ItemShareAccountPolicy& policy);

}  // namespace tev_sdk_core::model::item_share

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_SHARE_H_
