/*
 * Adds HTTP routes under /test/store that show the store's recorded calls, shares and opened
 * items, and that set faults and scripted save refusals. One name table links route values to
 * text, both in the call log and in the fault route. The handlers keep a reference to the store,
 * so it must outlive their use by the server. Posted settings are parsed without exceptions and
 * checked in full before the store is changed; bad ones get a 400.
 */
#include "testing/test-server/store_test_routes.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <utility>

#include "testing/test-server/codec.h"
#include "testing/test-server/request_log.h"

namespace tev_test_server {

namespace {

using Json = nlohmann::ordered_json;

// The order must follow StoreRoute, whose values are taken to start at 1: "ListVaults" at index 0
// is value 1. A name left out would shift the later ones and leave an empty entry at the end.
constexpr std::array<std::string_view, kStoreRouteCount> kRouteNames = {
    "ListVaults",      "GetVault",         "GetItem",          "GetItemOverviews",
    "GetItemsBatch",   "PatchItems",       "UploadFile",       "GetFile",
    "GetItemFile",     "GetKeysets",       "GetGroup",         "GetGroupPubKeys",
    "GetAccount",      "CreationPreflight", "CreateVault",     "UpdateVaultAttrs",
    "DeleteVault",     "GrantVaultAccess", "UpdateGroupPermissions", "RevokeGroupAccess",
    "SharePreflight",  "ValidateRecipients", "CreateShare",
};

// The fault route's keys that end the connection, "before" or "after" the route acts.
constexpr std::array<std::pair<std::string_view, Hangup>, 3> kHangupKeys = {{
    {"reset", Hangup::Reset},
    {"close", Hangup::Close},
    {"closeNotify", Hangup::CloseNotify},
}};

Reply json_reply(int status, std::string body) {
  return Reply{status, std::move(body), {{"Content-Type", "application/json"}}};
}

Json call_entry(const StoreCall& call) {
  Json entry{{"route", store_route_name(call.route)}, {"method", call.method}, {"target", call.target}};
  // dump() throws on text that is not valid UTF-8, so a binary body, such as an uploaded file,
  // goes out as base64 under another member name.
  if (is_utf8(call.plaintext)) entry["body"] = call.plaintext;
  else entry["bodyBase64"] = base64_encode(to_bytes(call.plaintext), true);
  entry["call"] = call.call;
  return entry;
}

}  // namespace

std::string_view store_route_name(StoreRoute route) {
  // Value 0 gives index -1 and so an empty name, not a read outside the table.
  const int index = static_cast<int>(route) - 1;
  return index >= 0 && index < kStoreRouteCount ? kRouteNames[static_cast<std::size_t>(index)] : "";
}

// The reverse of store_route_name, by exact and case-sensitive match; index i becomes value i + 1.
std::optional<StoreRoute> store_route_named(std::string_view name) {
  for (std::size_t i = 0; i < kRouteNames.size(); ++i)
    if (kRouteNames[i] == name) return static_cast<StoreRoute>(i + 1);
  return std::nullopt;
}

void install_store_log_routes(TestServer& http, AccountStore& store) {
  http.set_handler("GET", "/test/store/calls", [&store](const RecordedRequest&) {
    Json out = Json::array();
    for (const StoreCall& call : store.calls()) out.push_back(call_entry(call));
    return json_reply(200, out.dump());
  });
  http.set_handler("GET", "/test/store/shares", [&store](const RecordedRequest&) {
    Json out = Json::array();
    // The document and request texts are parsed again so that they nest as objects. For shares
    // made by open_share_creation this cannot fail, since it parsed the same texts before
    // accepting them.
    for (const StoredShare& share : store.shares()) {
      out.push_back(Json{{"uuid", share.uuid},
                         {"token", share.token},
                         {"vaultUuid", share.vault_uuid},
                         {"itemUuid", share.item_uuid},
                         {"secret", share.secret_text},
                         {"overview", Json::parse(share.overview_json)},
                         {"details", Json::parse(share.details_json)},
                         {"request", Json::parse(share.request_json)}});
    }
    return json_reply(200, out.dump());
  });
  http.set_handler("GET", "/test/store/items/{vault}/{item}", [&store](const RecordedRequest& r) {
    auto opened = store.opened_item(r.params.at("vault"), r.params.at("item"));
    if (!opened) return json_reply(404, R"({"reason":"no such item with a key the store holds"})");
    return json_reply(200, std::move(*opened));
  });
  http.set_handler("POST", "/test/store/fault", [&store](const RecordedRequest& r) {
    const Json body = Json::parse(r.body, nullptr, false);
    // A body that is not an object, or a route name not in the table, leaves this empty and ends
    // in the 400 below.
    const auto route = body.is_object() && body.contains("route") && body["route"].is_string()
                           ? store_route_named(body["route"].get<std::string>())
                           : std::nullopt;
    std::optional<StoreFault> fault;
    int calls = 1;
    if (body.is_object()) {
      // A status takes precedence: once a fault is set, the loop below stops at its first step.
      // Among the hangup keys, the order of kHangupKeys decides, so "reset" wins over "close".
      if (body.contains("status") && body["status"].is_number_integer())
        fault = StoreFault::status_code(body["status"].get<int>());
      for (const auto& [key, how] : kHangupKeys) {
        if (fault) break;
        // A missing key gives null, which equals neither word, so the search goes on.
        const Json when = body.value(std::string(key), Json());
        if (when == "before") fault = StoreFault::hangup_before(how);
        else if (when == "after") fault = StoreFault::hangup_after(how);
      }
      // Without an integer here the fault covers a single call.
      if (body.contains("calls") && body["calls"].is_number_integer()) calls = body["calls"].get<int>();
    }
    if (!route || !fault || calls < 1 || calls > 1000)
      return json_reply(400, R"({"reason":"a route name, a status or a hangup, and 1 to 1000 calls are needed"})");
    // Faults are placed by request number, counted per route. With 4 requests so far and 3 calls
    // asked for, they fall on requests 5, 6 and 7.
    const std::size_t next = store.request_count(*route) + 1;
    for (int i = 0; i < calls; ++i) store.set_fault(*route, next + i, *fault);
    return json_reply(200, R"({"success":1})");
  });
  http.set_handler("POST", "/test/store/patch-script", [&store](const RecordedRequest& r) {
    const Json body = Json::parse(r.body, nullptr, false);
    // Starts blank, so an object without "refusals" installs an empty script.
    PatchScript script;
    bool valid = body.is_object();
    if (valid && body.contains("refusals")) {
      const Json& refusals = body["refusals"];
      valid = refusals.is_object();
      for (auto it = refusals.begin(); valid && it != refusals.end(); ++it) {
        // A value that is not an integer becomes -1 and fails the range check. The range 0 to 7 is
        // the one patch_failure_code has table entries for.
        const int reason = it->is_number_integer() ? it->get<int>() : -1;
        if (reason < 0 || reason > 7) valid = false;
        else script.refusals[it.key()] = reason;
      }
    }
    if (!valid) return json_reply(400, R"({"reason":"bad patch script"})");
    // Reached only when all entries passed, so a bad entry leaves the store's current script as it
    // was.
    store.set_patch_script(std::move(script));
    return json_reply(200, R"({"success":1})");
  });
  http.set_handler("POST", "/test/store/clear", [&store](const RecordedRequest&) {
    store.clear_calls();
    return json_reply(200, R"({"success":1})");
  });
}

}  // namespace tev_test_server
