// The overview document of an item as the model holds it: what listings show
// (title, subtitle, websites, tags, icon, passkey summary) and the small
// settings beside them.
#ifndef TEV_MODEL_TEV_MODEL_ITEM_ITEM_OVERVIEW_H_
#define TEV_MODEL_TEV_MODEL_ITEM_ITEM_OVERVIEW_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "crypto/tev-crypto-nonce/nonce.h"
#include "foundation/tev-const-u8/const_u8.h"
#include "foundation/tev-maybe-unknown-json/maybe_unknown.h"
#include "foundation/tev-ring-buffer/ring_buffer.h"
#include "foundation/tev-uuid/uuid.h"
#include "model/tev-model-item/document_keys.h"
#include "model/tev-model-item/source_object.h"

namespace tev_model_item {

enum class UrlMode : std::uint8_t { Default, Host, Never };  // "m"

struct ItemUrl {
  std::string url;    // "u"
  std::string label;  // "l"
  UrlMode mode = UrlMode::Default;
  SourceObject source;
  friend bool operator==(const ItemUrl&, const ItemUrl&) = default;
};

struct ItemApp {
  std::string name;               // "name"
  std::string type;               // "type"
  std::string id;                 // "id" (required)
  std::optional<std::string> ctx; // "ctx"
  SourceObject source;
  friend bool operator==(const ItemApp&, const ItemApp&) = default;
};

struct Coordinates {
  double latitude;   // "lat"
  double longitude;  // "lon"
  friend bool operator==(const Coordinates&, const Coordinates&) = default;
};

struct ItemLocation {
  std::optional<Coordinates> coordinates;  // "v"
  std::string name;                        // "n"
  SourceObject source;
  friend bool operator==(const ItemLocation&, const ItemLocation&) = default;
};

struct PasskeyOverview {
  std::vector<std::uint8_t> credential_id;               // "credentialId"
  std::optional<std::string> rp_id;                      // "rpId"
  std::optional<std::vector<std::uint8_t>> user_handle;  // "userHandle"
  std::optional<std::uint8_t> prf_num_creds;             // "prf"."numCreds"
  friend bool operator==(const PasskeyOverview&, const PasskeyOverview&) = default;
};

// The key of the item's custom icon file ("icons").
struct IconKey {
  std::optional<DocumentEncryptionKey> encryption_key;
  std::optional<DocumentSigningKey> signing_key;
  std::optional<tev_uuid::Uuid<tev_uuid::File>> file_id;
  tev_crypto_nonce::DecryptionNonce nonce;
  friend bool operator==(const IconKey&, const IconKey&) = default;
};

// Security-report categories excluded for this item, in their stored order.
struct VigilorExclusions {
  bool compromised = false;
  bool vulnerable = false;
  bool reused = false;
  bool weak = false;
  bool unsecured = false;
  bool inactive_mfa = false;        // "inactiveMfa"
  bool expiring = false;
  bool lastpass = false;
  bool wrong_account = false;       // "wrongAccount"
  bool passkey_available = false;   // "passkeyAvailable"
  bool duplicate_item = false;      // "duplicateItem"
  bool conflicting_shortcut = false;  // "conflictingShortcut"
  friend bool operator==(const VigilorExclusions&, const VigilorExclusions&) = default;
};

struct ItemShortcut {
  std::string value;
  bool case_sensitive = false;
  friend bool operator==(const ItemShortcut&, const ItemShortcut&) = default;
};

enum class Autosubmit : std::uint8_t { Default, Always, Never };

// One link of the location history: an item and its vault ("i", "v").
struct HistoryItemLink {
  tev_uuid::Uuid<tev_uuid::Item> item_id;
  tev_uuid::Uuid<tev_uuid::Vault> vault_id;
  friend bool operator==(const HistoryItemLink&, const HistoryItemLink&) = default;
};

}  // namespace tev_model_item

template <>
struct std::hash<tev_model_item::HistoryItemLink> {
  std::size_t operator()(const tev_model_item::HistoryItemLink& link) const noexcept {
    const std::size_t a = std::hash<tev_uuid::Uuid<tev_uuid::Item>>()(link.item_id);
    const std::size_t b = std::hash<tev_uuid::Uuid<tev_uuid::Vault>>()(link.vault_id);
    return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
  }
};

namespace tev_model_item {

inline constexpr std::size_t kLocationHistoryCapacity = 10;

// The one version of the stored history: {"v": 1, "h": [links]}.
struct LocationHistoryV1 {
  tev_const_u8::ConstU8<1> version;
  tev_ring_buffer::RingBuffer<HistoryItemLink, kLocationHistoryCapacity> history;
  friend bool operator==(const LocationHistoryV1&, const LocationHistoryV1&) = default;
};

using VersionedLocationHistory = LocationHistoryV1;
// A recognised history, or the stored value kept as it was.
using ItemLocationHistory = tev_maybe_unknown_json::MaybeUnknown<VersionedLocationHistory>;

struct ItemOverview {
  std::optional<IconKey> icon;  // "icons"
  std::string title;            // "title"
  std::string subtitle;         // "ainfo"
  std::string url;              // "url" (the legacy single website)
  std::vector<ItemUrl> urls;    // "URLs"
  UnrecognizedArrayEntries unrecognized_urls;
  std::vector<std::string> tags;  // "tags"
  std::vector<ItemApp> apps;      // "appIds"
  UnrecognizedArrayEntries unrecognized_apps;
  std::vector<ItemLocation> locations;  // "locations"
  UnrecognizedArrayEntries unrecognized_locations;
  std::optional<PasskeyOverview> passkey;  // "passkey" (or the legacy "passkeyId")
  std::optional<ItemShortcut> shortcut;    // "shortcut"
  ItemLocationHistory location_history = ItemLocationHistory::known(LocationHistoryV1{});  // "lh"
  std::optional<float> pbe;                // "pbe": strength in bits of entropy
  std::optional<tev_uuid::Uuid<tev_uuid::User>> vq_user_id;  // "vqUserUUID"
  std::optional<VigilorExclusions> vigilor_exclusions;       // "vigilorExclusions"
  std::optional<std::uint8_t> ps;          // "ps": strength score 0..100
  bool hidden_from_mini = false;           // "scope" is "Never"
  std::optional<bool> pgrng;               // "pgrng": the password was generated
  Autosubmit autosubmit = Autosubmit::Default;

  // Reads an overview document (never fails); `item_id` goes into log texts.
  // Loaded list entries share their objects with the document.
  static ItemOverview from_raw_parts(const tev_uuid::Uuid<tev_uuid::Item>& item_id,
                                     const std::shared_ptr<const Json>& document);
  // The websites; without any, the legacy single url as one website.
  std::vector<ItemUrl> get_item_urls() const;

  friend bool operator==(const ItemOverview&, const ItemOverview&) = default;
};

}  // namespace tev_model_item

#endif  // TEV_MODEL_TEV_MODEL_ITEM_ITEM_OVERVIEW_H_
