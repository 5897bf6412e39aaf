/*
 * Converts an item's overview between its stored JSON and ItemOverview.
 * ItemOverview::from_raw_parts reads every key, and save_overview writes the fields back in a
 * fixed order over the stored object, so members that no function here touches stay in place. A
 * value of the wrong type reads as a fallback; the KeepUnread passed through the savers lets such
 * a value stay stored for as long as the item still holds that fallback. Lists carry their
 * unreadable elements from load to save in a separate collection. Each reader and its saver must
 * agree on what counts as readable, or a save could drop data.
 */
#include "model/tev-model-item/json/overview_keys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-url/url.h"
#include "model/tev-model-item/json/key_objects.h"

namespace tev_model_item::json {

namespace {

// A missing member and one of the wrong type both come out as "", and the savers have to tell the
// two apart again through `keep`.
std::string text_or_empty(const Json& object, std::string_view key) {
  return load_string(object, key).value_or(std::string());
}
// Only an empty text can leave a stored non-string in place. If "title" is 7 and the item holds
// "", the 7 stays; a title of "a" replaces it.
void set_text(Json& object, std::string_view key, std::string_view text, KeepUnread keep) {
  if (keep.keeps(object, key, text.empty(), not_a_string)) return;
  update_json_str(object, key, text);
}
// Applied both on reading and on saving, so a tag stored as a\b is a/b in the item and is written
// back as a/b.
std::string slashed(std::string tag) {
  std::replace(tag.begin(), tag.end(), '\\', '/');
  return tag;
}

// Matched by position with the pointers from flags_of: key i belongs to flag i. Adding or moving
// an entry means changing both lists in the same place, since a mismatch would still compile and
// swap the flags' meaning.
constexpr std::array<std::string_view, 12> kExclusionKeys = {
    "compromised", "vulnerable", "reused", "weak", "unsecured", "inactiveMfa",
    "expiring", "lastpass", "wrongAccount", "passkeyAvailable", "duplicateItem", "conflictingShortcut"};

// The pointers lead into `e`, so the object must outlive the returned array. The loader writes
// through them and the saver reads through them.
std::array<bool*, 12> flags_of(VigilorExclusions& e) {
  return {&e.compromised, &e.vulnerable, &e.reused, &e.weak, &e.unsecured, &e.inactive_mfa,
          &e.expiring, &e.lastpass, &e.wrong_account, &e.passkey_available, &e.duplicate_item, &e.conflicting_shortcut};
}

// Any value other than Host and Never ends at the last return. The switch has no default label, so
// compilers that check enum switches can point out a new mode.
std::string_view mode_text(UrlMode mode) {
  switch (mode) {
    case UrlMode::Host: return "host";
    case UrlMode::Never: return "never";
    case UrlMode::Default: break;
  }
  return "default";
}

std::optional<std::uint8_t> num_creds_of(const Json& passkey) {
  const Json* prf = object_member(passkey, "prf");
  const Json* n = prf != nullptr ? tev_json::get_member(*prf, "numCreds") : nullptr;
  // The range is checked before the cast, which would otherwise turn 256 into 0. -1 and 2.0 aren't
  // unsigned integers in the parsed JSON and give no count either.
  if (n == nullptr || !n->is_number_unsigned() || n->get<std::uint64_t>() > 255) return std::nullopt;
  return static_cast<std::uint8_t>(n->get<std::uint64_t>());
}

// The legacy "user_handle" of a passkey summary, standard Base64.
std::optional<std::vector<std::uint8_t>> legacy_user_handle(const Json& passkey) {
  std::optional<std::string> text = load_string(passkey, "user_handle");
  if (!text.has_value()) return std::nullopt;
  auto bytes = tev_encoding::from_base64(*text);
  if (!bytes.has_value()) return std::nullopt;
  return std::move(bytes).value();
}

// Both credentialId and rpId must be readable, otherwise there is no summary in this form and
// load_passkey_overview tries the legacy one. The user handle and the credential count are
// optional.
std::optional<PasskeyOverview> current_passkey(const Json& overview) {
  const Json* passkey = object_member(overview, "passkey");
  if (passkey == nullptr) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> credential = load_bytes(*passkey, "credentialId");
  std::optional<std::string> rp_id = load_string(*passkey, "rpId");
  if (!credential || !rp_id) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> user_handle = load_bytes(*passkey, "userHandle");
  // Taken both when "userHandle" is missing and when it doesn't decode. save_passkey_overview
  // relies on this same fallback to decide what may stay stored.
  if (!user_handle.has_value()) user_handle = legacy_user_handle(*passkey);
  return PasskeyOverview{std::move(*credential), std::move(*rp_id), std::move(user_handle), num_creds_of(*passkey)};
}

// The older form has only "passkeyId" at the top level of the overview, so the host of "url"
// serves as the relying party id, and the user handle and credential count stay unset. Without a
// usable host there is no summary.
std::optional<PasskeyOverview> legacy_passkey(const Json& overview) {
  std::optional<std::vector<std::uint8_t>> credential = load_bytes(overview, "passkeyId");
  if (!credential.has_value()) return std::nullopt;
  auto url = tev_url::Url::parse(text_or_empty(overview, "url"));
  if (!url.has_value()) return std::nullopt;
  const auto kind = url.value().host_kind();
  if (kind != tev_url::HostKind::Domain && kind != tev_url::HostKind::Opaque) return std::nullopt;
  std::optional<std::string_view> host = url.value().host();
  if (!host.has_value() || host->empty()) return std::nullopt;
  // `host` is only a view, so its text is copied into a string before `url` goes out of scope.
  return PasskeyOverview{std::move(*credential), std::string(*host), std::nullopt, std::nullopt};
}

// The nonce of "icons"."detail": the bytes decode, and make a 12- or 16-byte nonce.
bool icon_nonce_reads(const Json& icons) {
  // `icons` is the raw stored member and can be of any type when save_icon asks, hence the
  // is_object() test first.
  const Json* detail = icons.is_object() ? object_member(icons, "detail") : nullptr;
  return detail != nullptr && nonce_reads(*detail);
}

// Accepts a link as an object with "i" and "v" or as an array of exactly two strings, the item
// first and the vault second. The pointers lead into `element`, and both strings are copied into
// ids before returning.
std::optional<HistoryItemLink> link_of(const Json& element) {
  const Json* i = nullptr;
  const Json* v = nullptr;
  if (element.is_object()) {
    i = tev_json::get_member(element, "i");
    v = tev_json::get_member(element, "v");
  } else if (element.is_array() && element.size() == 2) {
    i = &element[0];
    v = &element[1];
  }
  if (i == nullptr || v == nullptr || !i->is_string() || !v->is_string()) return std::nullopt;
  return HistoryItemLink{tev_uuid::Uuid<tev_uuid::Item>(i->get_ref<const Json::string_t&>()),
                         tev_uuid::Uuid<tev_uuid::Vault>(v->get_ref<const Json::string_t&>())};
}

// Accepts {"v":1,"h":[...]} and the two-element array [1,[...]]. Any version other than the
// unsigned integer 1 gives nothing, and the caller then keeps the raw value.
std::optional<LocationHistoryV1> history_of(const Json& lh) {
  const Json* version = nullptr;
  const Json* links = nullptr;
  if (lh.is_object()) {
    version = tev_json::get_member(lh, "v");
    links = tev_json::get_member(lh, "h");
  } else if (lh.is_array() && lh.size() == 2) {
    version = &lh[0];
    links = &lh[1];
  }
  if (version == nullptr || links == nullptr || !version->is_number_unsigned() || version->get<std::uint64_t>() != 1 ||
      !links->is_array()) {
    return std::nullopt;
  }
  std::vector<HistoryItemLink> items;
  items.reserve(links->size());
  for (const Json& element : *links) {
    std::optional<HistoryItemLink> link = link_of(element);
    // One bad link rejects the whole history instead of being skipped. load_item_location_history
    // then holds the value as unknown and a save writes it back whole, so the other links aren't
    // lost.
    if (!link.has_value()) return std::nullopt;
    items.push_back(std::move(*link));
  }
  return LocationHistoryV1{{}, tev_ring_buffer::RingBuffer<HistoryItemLink, kLocationHistoryCapacity>::from_items(std::move(items))};
}

// A location without "v" is valid and has only a name. Once "v" is there, it must hold a numeric
// "lat" and "lon". In both cases "k" must be "latlong", and a missing name ends the read before
// any error is logged here.
std::optional<ItemLocation> location_of(const Json& element, const std::string& item_id) {
  if (!element.is_object()) return std::nullopt;
  std::optional<std::string> name = load_string(element, "n");
  if (!name.has_value()) return std::nullopt;
  const bool latlong = is_text(tev_json::get_member(element, "k"), "latlong");
  if (tev_json::get_member(element, "v") != nullptr) {
    const Json* v = object_member(element, "v");
    const Json* lat = v != nullptr ? tev_json::get_member(*v, "lat") : nullptr;
    const Json* lon = v != nullptr ? tev_json::get_member(*v, "lon") : nullptr;
    // A wrong "k" also ends here when "v" is present; the error further down is for elements that
    // have no "v".
    if (!latlong || lat == nullptr || lon == nullptr || !lat->is_number() || !lon->is_number()) {
      TEV_LOG_ERROR("Failed to parse lat/long location for item {}", tev_log::display(item_id));
      return std::nullopt;
    }
    return ItemLocation{Coordinates{lat->get<double>(), lon->get<double>()}, std::move(*name), {}};
  }
  if (!latlong) {
    TEV_LOG_ERROR("Failed to parse lat/long location for item {}, no location type", tev_log::display(item_id));
    return std::nullopt;
  }
  return ItemLocation{std::nullopt, std::move(*name), {}};
}

}  // namespace

std::optional<std::uint8_t> read_ps(const Json& overview) {
  const Json* ps = tev_json::get_member(overview, "ps");
  if (ps == nullptr || !ps->is_number()) return std::nullopt;
  // Clamped before the cast, because converting a double outside the range of the target integer
  // is undefined. 150 gives 100, -3 gives 0, and 72.5 gives 73, as std::round moves halves away
  // from zero.
  const double value = std::clamp(ps->get<double>(), 0.0, 100.0);
  return static_cast<std::uint8_t>(std::round(value));
}

namespace {

// Single precision as the processor's rounding gives it, without the
// undefined behaviour of a cast beyond float's range: a magnitude that rounds
// past the largest float (from half a step above it, the tie included, as it
// rounds to even) is infinite.
float narrow_to_float(double v) {
  constexpr float kMax = std::numeric_limits<float>::max();
  // The largest float is 2^128 - 2^104 and its neighbours lie 2^104 apart, so half a step is 2^103
  // and the limit is 2^128 - 2^103. A double holds that sum exactly.
  constexpr double kRoundsToInfinity = static_cast<double>(kMax) + 0x1p103;
  const float sign = std::signbit(v) ? -1.0f : 1.0f;
  // 1e39 lies beyond the limit and becomes infinity, with the sign of `v`.
  if (std::fabs(v) >= kRoundsToInfinity) return sign * std::numeric_limits<float>::infinity();
  // Values between the largest float and the limit round down to it. 3.4028235e38 is slightly
  // above the largest float as a double and comes out as exactly that float.
  if (std::fabs(v) > static_cast<double>(kMax)) return sign * kMax;
  return static_cast<float>(v);
}

}  // namespace

std::optional<float> read_pbe(const Json& overview) {
  const Json* pbe = tev_json::get_member(overview, "pbe");
  if (pbe == nullptr || !pbe->is_number()) return std::nullopt;
  return narrow_to_float(pbe->get<double>());
}

std::vector<std::string> read_tags(const Json& overview) {
  std::vector<std::string> tags;
  const Json* array = array_member(overview, "tags");
  if (array == nullptr) return tags;
  for (const Json& tag : *array) {
    // Elements that are no strings are skipped without a log record, so ["x",3] reads as one tag.
    if (tag.is_string()) tags.push_back(slashed(tag.get<std::string>()));
  }
  return tags;
}

// A title that is set, even to "", goes through set_text and can leave a stored non-string alone.
// A missing title goes to save_string, where `keep` has no say.
void save_title(Json& overview, std::optional<std::string_view> title, KeepUnread keep) {
  if (title.has_value()) set_text(overview, "title", *title, keep);
  else save_string(overview, "title", title);
}
void save_subtitle(Json& overview, std::optional<std::string_view> subtitle, KeepUnread keep) {
  if (subtitle.has_value()) set_text(overview, "ainfo", *subtitle, keep);
  else save_string(overview, "ainfo", subtitle);
}
void save_url(Json& overview, std::string_view url, KeepUnread keep) {
  // `keep` is asked only for an empty url, the value the reader gives for a member that is no
  // string. save_overview needs this step done before the passkey is saved.
  if (url.empty() && keep.keeps(overview, "url", true, not_a_string)) return;
  save_non_empty_str(overview, "url", url);
}
// A stored "ps" of "72" reads as no value. Saving that absence leaves the text in place when
// `keep` allows it, whereas a stored number is cleared, because the reader would have understood
// it.
void save_ps(Json& overview, std::optional<std::uint8_t> ps, KeepUnread keep) {
  if (!ps.has_value() && keep.keeps(overview, "ps", true, [](const Json& m) { return !m.is_number(); })) return;
  save_or_remove(overview, "ps", ps);
}
void save_pbe(Json& overview, std::optional<float> pbe, KeepUnread keep) {
  if (!pbe.has_value() && keep.keeps(overview, "pbe", true, [](const Json& m) { return !m.is_number(); })) return;
  save_or_remove(overview, "pbe", pbe);
}
void save_pgrng(Json& overview, std::optional<bool> pgrng, KeepUnread keep) {
  if (!pgrng.has_value() && keep.keeps(overview, "pgrng", true, [](const Json& m) { return !m.is_boolean(); })) return;
  save_or_remove(overview, "pgrng", pgrng);
}
// A non-empty list replaces the stored array as a whole; tags aren't merged by index. An empty
// list removes the key, except that with `keep` a stored value that is no array stays.
void save_tags(Json& overview, const std::vector<std::string>& tags, KeepUnread keep) {
  if (tags.empty()) {
    if (!keep.keeps(overview, "tags", true, [](const Json& m) { return !m.is_array(); })) remove_key(overview, "tags");
    return;
  }
  Json array = Json::array();
  for (const std::string& tag : tags) array.push_back(slashed(tag));
  tev_json::set_member(overview, "tags", std::move(array));
}
// Only the exact text "Never" means hidden. Any other "scope" reads as not hidden and is left
// alone here, so this saver needs no `keep`.
void save_hidden_from_mini(Json& overview, bool hidden) {
  if (hidden) update_json_str(overview, "scope", "Never");
  else if (is_text(tev_json::get_member(overview, "scope"), "Never")) remove_key(overview, "scope");
}
void save_autosubmit(Json& overview, Autosubmit autosubmit, KeepUnread keep) {
  switch (autosubmit) {
    case Autosubmit::Always: update_json_str(overview, "autosubmit", "always"); return;
    case Autosubmit::Never: update_json_str(overview, "autosubmit", "never"); return;
    case Autosubmit::Default: break;
  }
  // The reader takes any other text or type as Default. A stored "sometimes" can therefore stay
  // while the item holds Default, but a stored "always" or "never" must go, or the next load would
  // bring the old choice back.
  if (keep.keeps(overview, "autosubmit", true,
                 [](const Json& m) { return !is_text(&m, "always") && !is_text(&m, "never"); })) {
    return;
  }
  remove_key(overview, "autosubmit");
}
void save_vquser_uuid(Json& overview, const std::optional<tev_uuid::Uuid<tev_uuid::User>>& id, KeepUnread keep) {
  if (id.has_value()) update_json_str(overview, "vqUserUUID", id->as_str());
  else if (!keep.keeps(overview, "vqUserUUID", true, not_a_string)) remove_key(overview, "vqUserUUID");
}

// Elements that are no objects go to `unrecognized`, which must be handed to save_urls together
// with `urls` so that they are written back. Inside an object nothing is required: a missing "u"
// or "l" gives "".
void load_urls(const SourceObject& owner, const Json& overview, std::string_view item_id, std::vector<ItemUrl>& urls,
               UnrecognizedArrayEntries& unrecognized) {
  const std::string message = "ItemUrl is not an object in item " + std::string(item_id);
  read_list(owner, overview, "URLs", message, urls, unrecognized,
            [](const SourceObject& element, std::size_t) -> std::optional<ItemUrl> {
              if (!element->is_object()) return std::nullopt;
              const Json* m = tev_json::get_member(*element, "m");
              // Unknown texts, other types and a missing "m" all become Default. save_urls tests
              // for the same three texts to decide whether a stored "m" was understood.
              const UrlMode mode = is_text(m, "host") ? UrlMode::Host : is_text(m, "never") ? UrlMode::Never : UrlMode::Default;
              return ItemUrl{text_or_empty(*element, "u"), text_or_empty(*element, "l"), mode, {}};
            });
}

void save_urls(Json& overview, const std::vector<ItemUrl>& urls, const UnrecognizedArrayEntries& unrecognized,
               KeepUnread keep) {
  save_array_into_item_json(
      overview, "URLs", urls, unrecognized,
      [keep](const ItemUrl& url, Json& object) {
        set_text(object, "u", url.url, keep);
        set_text(object, "l", url.label, keep);
        // With "m" stored as "exact", say, the item holds Default and the stored text can stay.
        // Once the mode is set to Host or Never, the new text replaces it.
        if (!keep.keeps(object, "m", url.mode == UrlMode::Default, [](const Json& m) {
              return !is_text(&m, "default") && !is_text(&m, "host") && !is_text(&m, "never");
            })) {
          update_json_str(object, "m", mode_text(url.mode));
        }
      },
      keep);
}

void load_apps(const SourceObject& owner, const Json& overview, std::vector<ItemApp>& apps,
               UnrecognizedArrayEntries& unrecognized) {
  // Leaves before the item id is looked up for the message, work that is needed only when there is
  // an array to read.
  if (array_member(overview, "appIds") == nullptr) return;
  const std::string message = "failed to load AppId for item " + std::string(load_item_uuid(overview).as_str());
  read_list(owner, overview, "appIds", message, apps, unrecognized,
            [](const SourceObject& element, std::size_t) -> std::optional<ItemApp> {
              if (!element->is_object()) return std::nullopt;
              std::optional<std::string> id = load_string(*element, "id");
              // The id is the one required member. An app without a string id is unrecognized,
              // while a missing name or type becomes "".
              if (!id.has_value()) return std::nullopt;
              return ItemApp{text_or_empty(*element, "name"), text_or_empty(*element, "type"), std::move(*id),
                             load_string(*element, "ctx"), {}};
            });
}

void save_apps(Json& overview, const std::vector<ItemApp>& apps, const UnrecognizedArrayEntries& unrecognized,
               KeepUnread keep) {
  save_array_into_item_json(
      overview, "appIds", apps, unrecognized,
      [keep](const ItemApp& app, Json& object) {
        // Written without `keep`, since every loaded app had a readable id. The name and type can
        // be fallbacks and so go through set_text.
        update_json_str(object, "id", app.id);
        set_text(object, "name", app.name, keep);
        set_text(object, "type", app.type, keep);
        // An unset ctx writes nothing and leaves a stored "ctx" as it is.
        if (app.ctx.has_value()) update_json_str(object, "ctx", *app.ctx);
      },
      keep);
}

void load_locations(const SourceObject& owner, const Json& overview, std::string_view item_id,
                    std::vector<ItemLocation>& locations, UnrecognizedArrayEntries& unrecognized) {
  const std::string id(item_id);
  const std::string message = "ItemLocation is not an object in item " + id;
  // location_of logs the item id when coordinates fail, so the lambda passes it on. It captures
  // `id` by reference, and that string lives until this function returns.
  read_list(owner, overview, "locations", message, locations, unrecognized,
            [&](const SourceObject& element, std::size_t) { return location_of(*element, id); });
}

void save_locations(Json& overview, const std::vector<ItemLocation>& locations,
                    const UnrecognizedArrayEntries& unrecognized, KeepUnread keep) {
  save_array_into_item_json(
      overview, "locations", locations, unrecognized,
      [](const ItemLocation& location, Json& object) {
        // The kind is always "latlong", the only one location_of accepts.
        update_json_str(object, "k", "latlong");
        update_json_str(object, "n", location.name);
        if (location.coordinates.has_value()) {
          // Edits the stored "v" where there is one, so its other members stay beside "lat" and
          // "lon".
          Json& v = child_object(object, "v");
          update_json_f64(v, "lat", location.coordinates->latitude);
          update_json_f64(v, "lon", location.coordinates->longitude);
        } else {
          // A leftover "v" would give the old coordinates back on the next load, or make
          // location_of reject the element if its numbers weren't readable.
          remove_key(object, "v");
        }
      },
      keep);
}

// The current form wins when both are stored; "passkeyId" is looked at only if "passkey" is
// missing or incomplete.
std::optional<PasskeyOverview> load_passkey_overview(const Json& overview) {
  if (auto current = current_passkey(overview)) return current;
  return legacy_passkey(overview);
}

// Without a count the whole "prf" object goes, not just "numCreds". It can stay when the stored
// count didn't read, for example 300, which is over the limit of 255. The predicate ignores its
// argument and asks num_creds_of, so reader and saver share one rule.
void save_passkey_prf_overview(Json& passkey, std::optional<std::uint8_t> num_creds, KeepUnread keep) {
  if (num_creds.has_value()) {
    tev_json::set_member(child_object(passkey, "prf"), "numCreds", Json(static_cast<std::uint64_t>(*num_creds)));
  } else if (!keep.keeps(passkey, "prf", true, [&](const Json&) { return !num_creds_of(passkey).has_value(); })) {
    remove_key(passkey, "prf");
  }
}

// Writes the summary in the current form whatever form it was read from. The comparison with a
// fresh load runs only while `keep` is active, and it reads the overview as already changed by the
// earlier savers.
void save_passkey_overview(Json& overview, const std::optional<PasskeyOverview>& passkey, KeepUnread keep) {
  // A stored value that does not read in the current form (the summary came
  // from the legacy "passkeyId", or there is none) stays as stored while the
  // item holds what the reader made of it.
  if (keep.keeps(overview, "passkey", keep.active() && passkey == load_passkey_overview(overview),
                 [&](const Json&) { return !current_passkey(overview).has_value(); })) {
    return;
  }
  if (!passkey.has_value()) {
    remove_key(overview, "passkey");
    return;
  }
  Json& object = child_object(overview, "passkey");
  save_vec_to_base64url(object, "credentialId", std::span<const std::uint8_t>(passkey->credential_id));
  // A "userHandle" that does not decode stays, and with it the legacy
  // "user_handle" the reader then falls back to.
  if (!keep.keeps(object, "userHandle", passkey->user_handle == legacy_user_handle(object), undecodable_bytes)) {
    // Reached when "userHandle" was readable, was missing, or no longer matches what the reader
    // would make of the stored members. From here the current key decides, and the legacy one is
    // dealt with after it.
    if (passkey->user_handle.has_value()) {
      save_vec_to_base64url(object, "userHandle", std::span<const std::uint8_t>(*passkey->user_handle));
    } else {
      remove_key(object, "userHandle");
    }
    // The legacy "user_handle" must not outlive this write. If the handle was cleared and only
    // "userHandle" removed, the next load would fall back to the legacy member and bring the old
    // handle back. It may stay only if it doesn't decode and the item has no handle.
    if (!keep.keeps(object, "user_handle", !passkey->user_handle.has_value(),
                    [&](const Json&) { return !legacy_user_handle(object).has_value(); })) {
      remove_key(object, "user_handle");
    }
  }
  save_or_remove(object, "rpId", passkey->rp_id);
  save_passkey_prf_overview(object, passkey->prf_num_creds, keep);
}

// The nonce is required, while both keys and the file id may be missing. A missing "icons" or
// "detail" is silent, and a bad nonce logs one warning and returns before the keys are read, so
// their own warnings don't appear.
std::optional<IconKey> load_icon_key(const Json& overview) {
  const Json* icons = object_member(overview, "icons");
  const Json* detail = icons != nullptr ? object_member(*icons, "detail") : nullptr;
  if (detail == nullptr) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> nonce_bytes = load_bytes(*detail, "nonce");
  if (!nonce_bytes.has_value()) {
    log_warn_message("missing icons.details.nonce");
    return std::nullopt;
  }
  // Decoding alone isn't enough: the bytes must also have a length that a nonce can have, and the
  // two failures log different warnings.
  auto nonce = tev_crypto_nonce::DecryptionNonce::try_from(*nonce_bytes);
  if (!nonce.has_value()) {
    log_warn_message("icons.details.nonce has wrong len");
    return std::nullopt;
  }
  return IconKey{load_encryption_jwk(*detail), load_signing_jwk(*detail), load_uuid<tev_uuid::File>(*detail, "fileId"),
                 nonce.value()};
}

// Clearing the icon removes all of "icons". With `keep`, a stored value whose nonce doesn't read
// stays whole, because load_icon_key gave no icon for it either.
void save_icon(Json& overview, const std::optional<IconKey>& icon, KeepUnread keep) {
  if (!icon.has_value()) {
    if (!keep.keeps(overview, "icons", true, [](const Json& m) { return !icon_nonce_reads(m); })) {
      remove_key(overview, "icons");
    }
    return;
  }
  // Goes down through the stored objects, so other members of "icons" and "detail" stay next to
  // the ones written below.
  Json& detail = child_object(child_object(overview, "icons"), "detail");
  if (icon->file_id.has_value()) update_json_str(detail, "fileId", icon->file_id->as_str());
  else if (!keep.keeps(detail, "fileId", true, not_a_string)) remove_key(detail, "fileId");
  save_vec_to_base64url(detail, "nonce", icon->nonce.bytes());
  save_encryption_jwk(detail, "encryptionKey", icon->encryption_key, keep);
  save_signing_jwk(detail, "signingKey", icon->signing_key, keep);
}

// A missing flag and one that is no boolean both read as false, so {"weak":true,"reused":"yes"}
// sets only `weak`. No object at all gives no value, which differs from an object with every flag
// false.
std::optional<VigilorExclusions> load_vigilor_exclusions(const Json& overview) {
  const Json* object = object_member(overview, "vigilorExclusions");
  if (object == nullptr) return std::nullopt;
  VigilorExclusions exclusions;
  const auto flags = flags_of(exclusions);
  for (std::size_t i = 0; i < kExclusionKeys.size(); ++i) {
    const Json* flag = tev_json::get_member(*object, kExclusionKeys[i]);
    *flags[i] = flag != nullptr && flag->is_boolean() && flag->get<bool>();
  }
  return exclusions;
}

void save_vigilor_exclusions(Json& overview, const std::optional<VigilorExclusions>& exclusions, KeepUnread keep) {
  if (!exclusions.has_value()) {
    if (!keep.keeps(overview, "vigilorExclusions", true, [](const Json& m) { return !m.is_object(); })) {
      remove_key(overview, "vigilorExclusions");
    }
    return;
  }
  // flags_of hands out mutable pointers, so it works on a local copy and not on the const
  // argument.
  VigilorExclusions copy = *exclusions;
  const auto flags = flags_of(copy);
  Json& object = child_object(overview, "vigilorExclusions");
  for (std::size_t i = 0; i < kExclusionKeys.size(); ++i) {
    // A stored "reused":"yes" read as false and can stay while the flag is false; setting the flag
    // to true overwrites it. The other flags are written even when they are false.
    if (keep.keeps(object, kExclusionKeys[i], !*flags[i], [](const Json& m) { return !m.is_boolean(); })) continue;
    tev_json::set_member(object, kExclusionKeys[i], Json(*flags[i]));
  }
}

// An object is enough for a shortcut: {} loads with an empty value and case_sensitive false.
std::optional<ItemShortcut> load_shortcut(const Json& overview) {
  const Json* object = object_member(overview, "shortcut");
  if (object == nullptr) return std::nullopt;
  const Json* case_sensitive = tev_json::get_member(*object, "caseSensitive");
  return ItemShortcut{text_or_empty(*object, "value"),
                      case_sensitive != nullptr && case_sensitive->is_boolean() && case_sensitive->get<bool>()};
}

void save_shortcut(Json& overview, const std::optional<ItemShortcut>& shortcut, KeepUnread keep) {
  if (!shortcut.has_value()) {
    if (!keep.keeps(overview, "shortcut", true, [](const Json& m) { return !m.is_object(); })) {
      remove_key(overview, "shortcut");
    }
    return;
  }
  Json& object = child_object(overview, "shortcut");
  set_text(object, "value", shortcut->value, keep);
  // false is also the reader's fallback, so only a false flag can leave a stored non-boolean in
  // place.
  if (!keep.keeps(object, "caseSensitive", !shortcut->case_sensitive, [](const Json& m) { return !m.is_boolean(); })) {
    tev_json::set_member(object, "caseSensitive", Json(shortcut->case_sensitive));
  }
}

// There are three outcomes: no "lh" gives an empty known history, a readable one gives its links,
// and anything else is kept as a raw value marked unknown. The last lets a save return a version
// that this code can't read.
ItemLocationHistory load_item_location_history(const Json& overview) {
  const Json* lh = tev_json::get_member(overview, "lh");
  if (lh == nullptr) return ItemLocationHistory::known(LocationHistoryV1{});
  if (std::optional<LocationHistoryV1> history = history_of(*lh)) return ItemLocationHistory::known(std::move(*history));
  return ItemLocationHistory::unknown(tev_json::to_value(*lh));
}

// Takes no `keep`, because an unreadable value travels inside the history itself and is written
// back from there. An empty known history removes the key, which reads back as an empty known
// history.
void save_item_location_history(Json& overview, const ItemLocationHistory& history) {
  const LocationHistoryV1* known = history.get();
  if (known == nullptr) {
    save_or_remove(overview, "lh", std::optional<Json>(tev_json::to_json(history.unknown_value())));
    return;
  }
  if (known->history.empty()) {
    remove_key(overview, "lh");
    return;
  }
  Json links = Json::array();
  for (const HistoryItemLink& link : known->history) {
    links.push_back(Json::object({{"i", std::string(link.item_id.as_str())}, {"v", std::string(link.vault_id.as_str())}}));
  }
  // The object form with version 1 is written even if the history was read from the array form.
  // history_of accepts only an unsigned 1, hence the explicit 64-bit unsigned value.
  Json value = Json::object();
  tev_json::set_member(value, "v", Json(static_cast<std::uint64_t>(1)));
  tev_json::set_member(value, "h", std::move(links));
  save_or_remove(overview, "lh", std::optional<Json>(std::move(value)));
}

// The subtitle comes from the caller and `o.subtitle` isn't used. `overview` should be the object
// that `o` was loaded from, as `keep` compares the fields with the members stored there.
void save_overview(Json& overview, const ItemOverview& o, std::string_view subtitle, KeepUnread keep) {
  save_title(overview, o.title, keep);
  save_subtitle(overview, subtitle, keep);
  // "url" before "passkey": a summary read from a legacy "url" that this save
  // removes no longer reads from the stored members, and is written whole.
  save_url(overview, o.url, keep);
  save_urls(overview, o.urls, o.unrecognized_urls, keep);
  save_passkey_overview(overview, o.passkey, keep);
  save_ps(overview, o.ps, keep);
  save_pbe(overview, o.pbe, keep);
  save_pgrng(overview, o.pgrng, keep);
  save_tags(overview, o.tags, keep);
  save_hidden_from_mini(overview, o.hidden_from_mini);
  save_autosubmit(overview, o.autosubmit, keep);
  save_vquser_uuid(overview, o.vq_user_id, keep);
  save_apps(overview, o.apps, o.unrecognized_apps, keep);
  save_icon(overview, o.icon, keep);
  save_vigilor_exclusions(overview, o.vigilor_exclusions, keep);
  save_locations(overview, o.locations, o.unrecognized_locations, keep);
  save_shortcut(overview, o.shortcut, keep);
  save_item_location_history(overview, o.location_history);
}

}  // namespace tev_model_item::json

namespace tev_model_item {

// A null document or one that is no object gives a default overview without a log record. The list
// loaders get `owner`, built from the shared document, so that their entries can refer back to
// their stored elements.
ItemOverview ItemOverview::from_raw_parts(const tev_uuid::Uuid<tev_uuid::Item>& item_id,
                                          const std::shared_ptr<const Json>& document) {
  ItemOverview o;
  if (document == nullptr || !document->is_object()) return o;
  const Json& overview = *document;
  const SourceObject owner = SourceObject::from_document(document);
  json::load_urls(owner, overview, item_id.as_str(), o.urls, o.unrecognized_urls);
  json::load_apps(owner, overview, o.apps, o.unrecognized_apps);
  json::load_locations(owner, overview, item_id.as_str(), o.locations, o.unrecognized_locations);
  o.title = json::load_string(overview, "title").value_or(std::string());
  o.subtitle = json::load_string(overview, "ainfo").value_or(std::string());
  o.url = json::load_string(overview, "url").value_or(std::string());
  o.passkey = json::load_passkey_overview(overview);
  o.ps = json::read_ps(overview);
  o.pbe = json::read_pbe(overview);
  if (const Json* pgrng = tev_json::get_member(overview, "pgrng"); pgrng != nullptr && pgrng->is_boolean()) {
    o.pgrng = pgrng->get<bool>();
  }
  o.tags = json::read_tags(overview);
  const Json* scope = tev_json::get_member(overview, "scope");
  // Compared by exact text, the same test that save_hidden_from_mini makes before it removes the
  // key.
  o.hidden_from_mini = scope != nullptr && scope->is_string() && scope->get_ref<const Json::string_t&>() == "Never";
  // Any other text leaves the member at its initial value; save_autosubmit counts such a text as
  // unread.
  if (std::optional<std::string> autosubmit = json::load_string(overview, "autosubmit")) {
    if (*autosubmit == "always") o.autosubmit = Autosubmit::Always;
    else if (*autosubmit == "never") o.autosubmit = Autosubmit::Never;
  }
  o.vq_user_id = json::load_uuid<tev_uuid::User>(overview, "vqUserUUID");
  o.icon = json::load_icon_key(overview);
  o.vigilor_exclusions = json::load_vigilor_exclusions(overview);
  o.shortcut = json::load_shortcut(overview);
  o.location_history = json::load_item_location_history(overview);
  return o;
}

// The single `url` counts only when the list is empty and is never merged into it. It comes back
// as one entry with no label and the default mode, and with neither present the result is empty.
std::vector<ItemUrl> ItemOverview::get_item_urls() const {
  if (!urls.empty()) return urls;
  if (!url.empty()) return {ItemUrl{url, "", UrlMode::Default, {}}};
  return {};
}

}  // namespace tev_model_item
