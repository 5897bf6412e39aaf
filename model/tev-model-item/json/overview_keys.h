// Readers and writers of the overview document: its simple keys, websites
// ("URLs"), apps ("appIds"), passkey summary, icon, report exclusions and
// shortcut; locations and the location history ("locations", "lh").
#ifndef TEV_MODEL_TEV_MODEL_ITEM_JSON_OVERVIEW_KEYS_H_
#define TEV_MODEL_TEV_MODEL_ITEM_JSON_OVERVIEW_KEYS_H_

#include <optional>
#include <string_view>
#include <vector>

#include "foundation/tev-uuid/uuid.h"
#include "model/tev-model-item/item_overview.h"
#include "model/tev-model-item/json/json_edit.h"

namespace tev_model_item::json {

// Simple keys.
std::optional<std::uint8_t> read_ps(const Json& overview);  // any number, clamped to 0..100, rounded half away from 0
std::optional<float> read_pbe(const Json& overview);
std::vector<std::string> read_tags(const Json& overview);   // strings only, "\" becomes "/"

void save_title(Json& overview, std::optional<std::string_view> title, KeepUnread keep = KeepUnread::off());
void save_subtitle(Json& overview, std::optional<std::string_view> subtitle, KeepUnread keep = KeepUnread::off());
void save_url(Json& overview, std::string_view url, KeepUnread keep = KeepUnread::off());
void save_ps(Json& overview, std::optional<std::uint8_t> ps, KeepUnread keep = KeepUnread::off());
void save_pbe(Json& overview, std::optional<float> pbe, KeepUnread keep = KeepUnread::off());
void save_pgrng(Json& overview, std::optional<bool> pgrng, KeepUnread keep = KeepUnread::off());
void save_tags(Json& overview, const std::vector<std::string>& tags, KeepUnread keep = KeepUnread::off());
void save_hidden_from_mini(Json& overview, bool hidden);
void save_autosubmit(Json& overview, Autosubmit autosubmit, KeepUnread keep = KeepUnread::off());
void save_vquser_uuid(Json& overview, const std::optional<tev_uuid::Uuid<tev_uuid::User>>& id,
                      KeepUnread keep = KeepUnread::off());

// Lists. `item_id` goes into the log texts of "URLs" ("ItemUrl is not an
// object in item ...") and "locations"; "appIds" names the document's "uuid".
void load_urls(const SourceObject& owner, const Json& overview, std::string_view item_id, std::vector<ItemUrl>& urls,
               UnrecognizedArrayEntries& unrecognized);
void save_urls(Json& overview, const std::vector<ItemUrl>& urls, const UnrecognizedArrayEntries& unrecognized,
               KeepUnread keep = KeepUnread::off());
void load_apps(const SourceObject& owner, const Json& overview, std::vector<ItemApp>& apps,
               UnrecognizedArrayEntries& unrecognized);
void save_apps(Json& overview, const std::vector<ItemApp>& apps, const UnrecognizedArrayEntries& unrecognized,
               KeepUnread keep = KeepUnread::off());
void load_locations(const SourceObject& owner, const Json& overview, std::string_view item_id,
                    std::vector<ItemLocation>& locations, UnrecognizedArrayEntries& unrecognized);
void save_locations(Json& overview, const std::vector<ItemLocation>& locations,
                    const UnrecognizedArrayEntries& unrecognized, KeepUnread keep = KeepUnread::off());

// The passkey summary: the current form, else the legacy "passkeyId" with the
// domain of the top-level "url" (none for an IP address).
std::optional<PasskeyOverview> load_passkey_overview(const Json& overview);
void save_passkey_overview(Json& overview, const std::optional<PasskeyOverview>& passkey,
                           KeepUnread keep = KeepUnread::off());
void save_passkey_prf_overview(Json& passkey, std::optional<std::uint8_t> num_creds, KeepUnread keep = KeepUnread::off());

// "icons"."detail"; warns "missing icons.details.nonce" or "icons.details.nonce has wrong len".
std::optional<IconKey> load_icon_key(const Json& overview);
void save_icon(Json& overview, const std::optional<IconKey>& icon, KeepUnread keep = KeepUnread::off());

std::optional<VigilorExclusions> load_vigilor_exclusions(const Json& overview);
void save_vigilor_exclusions(Json& overview, const std::optional<VigilorExclusions>& exclusions,
                             KeepUnread keep = KeepUnread::off());
std::optional<ItemShortcut> load_shortcut(const Json& overview);
void save_shortcut(Json& overview, const std::optional<ItemShortcut>& shortcut, KeepUnread keep = KeepUnread::off());

// "lh": absent gives an empty known history; a value that does not read is kept as it is.
ItemLocationHistory load_item_location_history(const Json& overview);
void save_item_location_history(Json& overview, const ItemLocationHistory& history);

// Every overview writer in the item writer's order, with the given subtitle.
void save_overview(Json& overview, const ItemOverview& item_overview, std::string_view subtitle,
                   KeepUnread keep = KeepUnread::off());

}  // namespace tev_model_item::json

#endif  // TEV_MODEL_TEV_MODEL_ITEM_JSON_OVERVIEW_KEYS_H_
