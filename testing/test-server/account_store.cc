/*
 * Acts as the server side of one account, held in memory, and answers a ProtocolServer's signed
 * requests from it. The constructor's install() registers the route handlers through on(), which
 * wraps each in answer(): the call is numbered and logged, then either run or given the fault
 * scripted for that number. AccountStore's own methods let a test fill, script and inspect the
 * same state under mu, while the generated keysets have a separate mutex. The server is held by
 * reference and must outlive the store. Destruction releases held calls and waits until no call is
 * being answered.
 */
#include "testing/test-server/account_store.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>
#include <utility>
#include <variant>

#include "testing/test-server/codec.h"
#include "testing/test-server/jwe_envelope.h"
#include "testing/test-server/server_crypto.h"
#include "testing/test-server/store_files.h"
#include "testing/test-server/store_patch.h"
#include "testing/test-server/store_shares.h"
#include "testing/test-server/store_vaults.h"

namespace tev_test_server {
namespace {

using Json = nlohmann::ordered_json;

// The offset is counted from now, so -86400 gives the same time yesterday. With a four-digit year
// the text is 20 characters, which fits the buffer with its terminator. gmtime_r fills the local
// tm instead of a shared static one.
std::string rfc3339(std::int64_t offset_seconds) {
  const std::time_t t = std::time(nullptr) + offset_seconds;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// The query's value for `key`, or none.
std::optional<std::string> query_value(const std::string& query, const std::string& key) {
  // The first match wins, and values are returned as they stand, without percent-decoding. In
  // "attrs=me&type=U" the first pair ends at 8, so the search for "type" goes on at 9 and returns
  // "U".
  std::size_t start = 0;
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(start, end - start);
    const std::size_t eq = pair.find('=');
    // Without an equals sign eq is npos, so substr(0, eq) is the whole pair: a bare key is found
    // and has the value "", which differs from the none of a missing key.
    if (pair.substr(0, eq) == key) return eq == std::string::npos ? "" : pair.substr(eq + 1);
    start = end + 1;
  }
  return std::nullopt;
}

// Empty text gives an empty list. "a,,b" gives "a", "" and "b", but a comma at the end adds
// nothing: after "a,b," start equals the size and the loop stops.
std::vector<std::string> split_commas(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// The routes whose reply is a plain {"success":1}.
bool answers_success(StoreRoute route) {
  // This relies on the declaration order of StoreRoute: a route inserted between CreateVault and
  // RevokeGroupAccess joins the group. Membership decides whether on() may rewrite the success
  // value and whether a malformed reply goes out unsealed.
  const int row = static_cast<int>(route);
  return row >= static_cast<int>(StoreRoute::CreateVault) && row <= static_cast<int>(StoreRoute::RevokeGroupAccess);
}

// The envelope with one character in the middle of its "data" changed.
std::string with_data_changed(const std::string& envelope) {
  Json sealed = Json::parse(envelope);
  std::string data = sealed["data"].get<std::string>();
  // The result is sure to differ: an 'A' becomes 'B' and any other character becomes 'A'. The
  // length stays the same and the rest of the envelope is kept, so only the content of "data" is
  // wrong.
  char& c = data[data.size() / 2];
  c = c == 'A' ? 'B' : 'A';
  sealed["data"] = data;
  return sealed.dump();
}

// Leaves seal at its default, unlike the short fixed replies below, which turn it off and go out
// as plain JSON.
SignedReply json_ok(const Json& body) { return SignedReply{200, body.dump()}; }
SignedReply success() { return SignedReply{200, R"({"success":1})", /*seal=*/false}; }
SignedReply not_found() { return SignedReply{404, R"({"reason":"not found"})", /*seal=*/false}; }
SignedReply conflict() { return SignedReply{409, R"({"reason":"conflict"})", /*seal=*/false}; }
SignedReply bad_request() { return SignedReply{400, R"({"reason":"bad request"})", /*seal=*/false}; }
SignedReply refused(const VaultRefusal& refusal) {
  return SignedReply{400, Json{{"reason", refusal.reason}}.dump(), /*seal=*/false};
}

}  // namespace

// The find and record helpers expect mu to be held and do not lock it, since std::mutex is not
// recursive. No function holds mu and keyset_mu together: the keysets are fetched first, and mu is
// locked after made_keysets() has returned. Keep that order so that the two locks cannot deadlock.
struct AccountStore::Impl {
  ProtocolServer& server;
  std::string account_uuid = random_short_id();
  std::string user_uuid;

  mutable std::mutex mu;  // guards everything below
  std::vector<StoredGroup> groups;
  std::vector<StoredVault> vaults;  // in the order the server lists them
  std::map<std::string, StoredFile> files;
  std::optional<std::vector<std::string>> keyset_records;  // set by the test
  std::mutex keyset_mu;  // guards the fixture, made once
  std::optional<KeysetsFixture> keyset_fixture;
  // Read and written under keyset_mu, not mu, so that changing the key and dropping the fixture
  // made from it is one step.
  std::optional<Bytes> unlock_key;  // set by the test; none: the account's muk
  std::string share_policy =
      R"({"allowedTypes":["A","P"],"allowedRecipientTypes":["E","D"],"maxExpiry":2592000,"defaultExpiry":86400,)"
      R"("files":{"maxSize":0}})";
  std::vector<std::string> rejected_recipients;
  // Keyed by route and call number, where a route's first call is 1.
  std::map<std::pair<StoreRoute, std::size_t>, StoreFault> faults;
  PatchScript patch_script;
  // Only ever counts up. clear_calls() empties the log below but leaves these numbers, so fault
  // numbers keep their meaning for the life of the store.
  std::map<StoreRoute, std::size_t> call_counts;
  std::vector<StoreCall> calls;
  std::map<std::string, VaultKeyFixture> vault_keys;  // of the vaults add_sealed_vault made
  // Latched calls: a held call of a route waits until released_through
  // reaches its number, or until closing.
  mutable std::condition_variable latch_cv;
  // The number of calls waiting at this moment; it falls again as they are let go.
  std::map<StoreRoute, std::size_t> held;
  // The highest call number of the route that may pass. A latched call with a greater number
  // waits.
  std::map<StoreRoute, std::size_t> released_through;
  bool closing = false;
  std::size_t answering = 0;  // calls inside answer(), waited for at the store's end
  DownloadMode download_mode = DownloadMode::Intact;
  DownloadPadding download_padding;
  std::map<std::string, std::string> item_share_policies;  // by item id; others get share_policy
  std::vector<StoredShare> shares;                         // in the order they were created
  // Vault management: the private halves of groups made by
  // add_group_with_key, the preflight's lists when set, the success value.
  std::map<std::string, std::shared_ptr<const RsaKeyPairFixture>> group_keys;
  // The mandatory groups come first and the admin groups second.
  std::optional<std::pair<std::vector<std::string>, std::vector<std::string>>> preflight_groups;
  int success_value = 1;
  // When off, vault creation, attribute updates and access grants are stored without the
  // cryptographic checks, and a created vault gets no combined access from them.
  bool vault_checks = true;

  explicit Impl(ProtocolServer& s) : server(s), user_uuid(s.account().user_uuid) {}

  // Built on first use, from the unlock key when one is set and otherwise from the account's muk.
  // The reference is used after the lock is gone and is valid until set_unlock_key() drops the
  // fixture, so the unlock key must not be changed while a call is using the keysets.
  const KeysetsFixture& made_keysets() {
    std::lock_guard lock(keyset_mu);
    if (!keyset_fixture) keyset_fixture = KeysetsFixture::create(unlock_key ? *unlock_key : server.account().muk);
    return *keyset_fixture;
  }

  // Called with mu held.
  WrappingKeys wrapping_keys(const KeysetsFixture& keysets) const {
    // Holds pointers into the keysets and group_keys, not copies, so the result must not outlive
    // the keysets or the caller's hold on mu. Only groups made by add_group_with_key() have a
    // private key to offer here.
    WrappingKeys keys{user_uuid, {}, {}};
    for (const KeysetFixture& k : keysets.keysets) keys.keysets.push_back(&k.rsa);
    for (const auto& [group, key] : group_keys) keys.groups[group] = key.get();
    return keys;
  }

  // The pointer leads into the vector: it is good only while mu is held and until a vault is added
  // or erased. If two vaults share a uuid, the first is found.
  StoredVault* find_vault(const std::string& uuid) {
    auto it = std::find_if(vaults.begin(), vaults.end(), [&](const StoredVault& v) { return v.uuid == uuid; });
    return it == vaults.end() ? nullptr : &*it;
  }
  StoredGroup* find_group(const std::string& uuid) {
    auto it = std::find_if(groups.begin(), groups.end(), [&](const StoredGroup& g) { return g.uuid == uuid; });
    return it == groups.end() ? nullptr : &*it;
  }

  Json vault_record(const StoredVault& v, const std::vector<std::string>& attrs) const {
    const auto asks = [&](const char* word) { return std::find(attrs.begin(), attrs.end(), word) != attrs.end(); };
    // An item counts as active unless its "trashed" is the string "Y" or "D". Items with "Y", "N"
    // and no such member give 2. A record that is not a JSON object counts as active too, because
    // trashed is then item.end().
    std::int64_t active = 0;
    for (const auto& [id, record] : v.items) {
      const Json item = Json::parse(record, nullptr, false);
      const auto trashed = item.is_object() ? item.find("trashed") : item.end();
      const bool gone = trashed != item.end() && trashed->is_string() && (*trashed == "Y" || *trashed == "D");
      active += gone ? 0 : 1;
    }
    // A count fixed by the test replaces the computed one, so the two can be made to disagree.
    if (v.active_item_count) active = *v.active_item_count;
    // Fixed timestamps are used when given; otherwise the offsets are applied to the time of the
    // reply, so the reported times move along with the clock.
    Json out = {{"uuid", v.uuid},
                {"type", v.type},
                {"createdAt", v.created_at ? *v.created_at : rfc3339(v.created_offset)},
                {"updatedAt", v.updated_at ? *v.updated_at : rfc3339(v.updated_offset)},
                {"attrVersion", v.attr_version},
                {"contentVersion", v.content_version},
                {"encAttrs", Json::parse(v.enc_attrs_json)},
                {"activeItemCount", active},
                {"clientAccess", 3}};
    // These parts appear only when the request asked for them. A vault without combined access
    // lacks the member altogether; it is not sent as null.
    if (asks("combined-access") && v.combined_access_json) out["combinedAccess"] = Json::parse(*v.combined_access_json);
    if (asks("accessors")) out["access"] = Json::parse(v.access_json);
    return out;
  }

  Json group_record(const StoredGroup& g, const std::vector<std::string>& attrs) const {
    const auto asks = [&](const char* word) { return std::find(attrs.begin(), attrs.end(), word) != attrs.end(); };
    // The keyset id has the form add_group_with_key() gives its key pair, so the two match. With
    // acl_above_32_bits the permissions are 2^32 + 7 = 4294967303, whose low 32 bits are again 7:
    // a reader that cuts the number to 32 bits would see the ordinary value.
    Json out = {{"uuid", g.uuid},
                {"type", g.type},
                {"name", g.name},
                {"description", ""},
                {"createdAt", rfc3339(-86400)},
                {"updatedAt", rfc3339(-3600)},
                {"activeKeysetUuid", g.uuid + "-ks"},
                {"attrVersion", 1},
                {"state", "A"},
                {"permissions", g.acl_above_32_bits ? (std::uint64_t{1} << 32) + 7 : std::uint64_t{7}}};
    if (asks("pubkey") && g.pub_key_json) out["pubKey"] = Json::parse(*g.pub_key_json);
    if (asks("vault-access") && g.vault_access_json) out["vaultAccess"] = Json::parse(*g.vault_access_json);
    return out;
  }

  Json account_record() const {
    Json groups_json = Json::array();
    // The empty attribute list leaves the public key and vault access out of the groups listed
    // here.
    for (const StoredGroup& g : groups) groups_json.push_back(group_record(g, {}));
    return {{"uuid", account_uuid},
            {"avatar", ""},
            {"name", "Test Account"},
            {"state", "A"},
            {"type", "B"},
            {"attrVersion", 1},
            {"baseAttachmentURL", server.origin() + "/attachments/"},
            {"baseAvatarURL", server.origin() + "/avatars/"},
            {"createdAt", rfc3339(-30 * 86400)},
            {"me",
             {{"uuid", user_uuid},
              {"email", server.account().email},
              {"name", "Service Account"},
              {"state", "A"},
              {"attrVersion", 1},
              {"avatar", ""},
              {"createdAt", rfc3339(-30 * 86400)},
              {"preferences", 0},
              {"type", "S"}}},
            {"groups", groups_json}};
  }

  // Answers one call: counts it, logs it, applies a scripted fault or runs the route.
  SignedReply answer(StoreRoute route, const SignedRequest& r, const std::function<SignedReply()>& run) {
    // The fault is copied out under the lock and acted on after it is released, so a delayed or
    // latched call does not keep other calls from mu.
    std::optional<StoreFault> fault;
    std::size_t n = 0;
    {
      std::lock_guard lock(mu);
      // Incremented before use, so the first call gets 1 and matches a fault set for call 1. The
      // log entry is made before any reply, so calls() already shows a call that is still held or
      // will be hung up on.
      n = ++call_counts[route];
      calls.push_back(StoreCall{route, r.request.method, r.request.target, r.plaintext, n});
      auto it = faults.find({route, n});
      if (it != faults.end()) fault = it->second;
      ++answering;
    }
    SignedReply reply = fault ? faulted(route, n, r, *fault, run) : run();
    {
      // Notified under the lock: the store's end may destroy the condition
      // variable as soon as it sees no call being answered.
      std::lock_guard lock(mu);
      --answering;
      latch_cv.notify_all();
    }
    return reply;
  }

  // The kinds differ in whether the route runs. Status, Malformed, Unauthorized and HangupBefore
  // skip it and leave the store's data unchanged. The others run it, so a write takes effect even
  // if the client gets a damaged reply or none.
  SignedReply faulted(StoreRoute route, std::size_t n, const SignedRequest& r, const StoreFault& fault,
                      const std::function<SignedReply()>& run) {
    switch (fault.kind) {
      case StoreFault::Kind::Status:
        return SignedReply{fault.status, R"({"reason":"scripted"})", /*seal=*/false};
      case StoreFault::Kind::Malformed:
        // Sealed or plain in the same way as the route's normal reply, so that only the content is
        // unexpected.
        return SignedReply{200, R"({"malformed":[1]})", /*seal=*/!answers_success(route)};
      case StoreFault::Kind::Truncated: {
        SignedReply reply = run();
        // Half of the body as the handler made it: for a body of 100 bytes the limit is 50.
        reply.truncate_after = reply.body.size() / 2;
        return reply;
      }
      case StoreFault::Kind::Unauthorized:
        server.expire_session(r.session_id, SessionTable::Expiry::UntilSignIn);
        return SignedReply{401, R"({"reason":"session expired"})", /*seal=*/false};
      case StoreFault::Kind::Delayed:
        std::this_thread::sleep_for(fault.delay);
        return run();
      case StoreFault::Kind::HangupAfter:
      case StoreFault::Kind::HangupBefore: {
        // HangupAfter keeps the route's effect although the connection breaks, which is what a
        // client's retry of a write has to cope with. HangupBefore starts from an empty reply and
        // leaves no effect.
        SignedReply reply = fault.kind == StoreFault::Kind::HangupAfter ? run() : SignedReply{};
        reply.hangup = fault.hangup;
        return reply;
      }
      case StoreFault::Kind::HangupWhenIdle: {
        SignedReply reply = run();
        reply.hangup_when_idle = fault.hangup;
        reply.idle_for = fault.delay;
        return reply;
      }
      case StoreFault::Kind::Sealed:
      case StoreFault::Kind::Tampered: {
        // Seals whatever the route answered, including the success and error replies that normally
        // go out plain. If the session is no longer known there is no key to seal with, and the
        // reply is returned as it was.
        SignedReply reply = run();
        const auto session = server.session(r.session_id);
        if (!session) return reply;
        // Tampering needs the finished envelope, so sealing happens here and not in the server.
        // Clearing seal afterwards keeps the reply from being sealed twice.
        reply.body = seal_envelope(session->key, session->id, reply.body);
        reply.seal = false;  // sealed here
        if (fault.kind == StoreFault::Kind::Tampered) reply.body = with_data_changed(reply.body);
        return reply;
      }
      case StoreFault::Kind::Latched: {
        std::unique_lock lock(mu);
        // Announced before waiting so that wait_for_latched() wakes. The wait gives up mu, which
        // lets other calls go on. If calls 1 and 2 are held, a release sets released_through to 2
        // and both pass, while a latched call 3 waits for the next release.
        ++held[route];
        latch_cv.notify_all();
        latch_cv.wait(lock, [&] { return closing || released_through[route] >= n; });
        --held[route];
        // The route's handler locks mu itself, so it has to be free before run().
        lock.unlock();
        return run();
      }
    }
    return run();
  }

  void on(StoreRoute route, const std::string& method, const std::string& pattern,
          std::function<SignedReply(const SignedRequest&)> handler,
          ProtocolServer::Body body = ProtocolServer::Body::Encrypted) {
    // The success value is changed inside the run callback, after the handler has let go of mu.
    // Faults that run the route therefore act on the changed body, while refusals and other
    // replies that are not 200 keep theirs. A success_value of 0 turns the body into
    // {"success":0}.
    server.set_signed_handler(
        method, pattern,
        [this, route, handler = std::move(handler)](const SignedRequest& r) {
          return answer(route, r, [&] {
            SignedReply reply = handler(r);
            std::lock_guard lock(mu);
            if (answers_success(route) && reply.status == 200 && success_value != 1)
              reply.body = R"({"success":)" + std::to_string(success_value) + "}";
            return reply;
          });
        },
        body);
  }

  void install();
};

void AccountStore::Impl::install() {
  using R = StoreRoute;
  // A missing attrs parameter becomes an empty list, so the optional members are left out.
  const auto attrs_of = [](const SignedRequest& r) {
    return split_commas(query_value(r.request.query, "attrs").value_or(""));
  };
  on(R::ListVaults, "GET", "/api/v1/vaults", [this, attrs_of](const SignedRequest& r) {
    std::lock_guard lock(mu);
    Json out = Json::array();
    for (const StoredVault& v : vaults) {
      out.push_back(vault_record(v, attrs_of(r)));
      // Drops the member even when the request asked for it. GetVault has a flag of its own for
      // this, so a vault can show its combined access on one route and hide it on the other.
      if (v.listed_without_combined_access) out.back().erase("combinedAccess");
    }
    return json_ok(out);
  });
  on(R::GetVault, "GET", "/api/v3/vault/{vault}", [this, attrs_of](const SignedRequest& r) {
    std::lock_guard lock(mu);
    const StoredVault* v = find_vault(r.request.params.at("vault"));
    if (v == nullptr) return not_found();
    Json out = vault_record(*v, attrs_of(r));
    if (v->read_without_combined_access) out.erase("combinedAccess");
    return json_ok(out);
  });
  on(R::GetItem, "GET", "/api/v1/vault/{vault}/item/{item}", [this](const SignedRequest& r) {
    std::lock_guard lock(mu);
    const StoredVault* v = find_vault(r.request.params.at("vault"));
    if (!v) return not_found();
    // Ids may repeat among the items: the first entry is returned here, while the batch route
    // returns the last.
    for (const auto& [id, record] : v->items)
      if (id == r.request.params.at("item"))
        return json_ok({{"contentVersion", v->content_version}, {"item", Json::parse(record)}});
    return not_found();
  });
  on(R::GetItemOverviews, "GET", "/api/v1/vault/{vault}/items/overviews", [this](const SignedRequest& r) {
    std::lock_guard lock(mu);
    const StoredVault* v = find_vault(r.request.params.at("vault"));
    if (!v) return not_found();
    Json items = Json::array();
    for (const auto& [id, record] : v->items) {
      // Only the details are removed; the other members stay as stored, and a record that is not
      // an object is passed on whole. All items fit in one reply, hence the fixed batchComplete.
      Json overview = Json::parse(record);
      if (overview.is_object()) overview.erase("encDetails");
      items.push_back(std::move(overview));
    }
    return json_ok({{"contentVersion", v->content_version}, {"batchComplete", true}, {"items", items}});
  });
  on(R::GetItemsBatch, "POST", "/api/v3/vault/{vault}/items/batch", [this](const SignedRequest& r) {
    // With exceptions turned off, text that is not JSON parses to a discarded value, which is not
    // an object, so it gets a 400 here instead of throwing. Other handlers that read a body do the
    // same.
    const Json body = Json::parse(r.plaintext, nullptr, false);
    if (!body.is_object() || !body.contains("itemUuids")) return bad_request();
    std::lock_guard lock(mu);
    const StoredVault* v = find_vault(r.request.params.at("vault"));
    if (!v) return not_found();
    Json items = Json::array();
    // The reply has one entry for each id asked for, in the same order, with null for an unknown
    // one: asking for a, x, a when only a exists gives its record, null and its record again.
    for (const Json& wanted : body["itemUuids"]) {
      const std::string wanted_id = wanted.get<std::string>();
      const std::string* found = nullptr;  // the last entry of the id
      for (const auto& [id, record] : v->items)
        if (id == wanted_id) found = &record;
      items.push_back(found ? Json::parse(*found) : Json(nullptr));
    }
    return json_ok({{"contentVersion", v->content_version}, {"items", items}});
  });
  on(R::PatchItems, "PATCH", "/api/v3/vault/{vault}/{version}/items", [this](const SignedRequest& r) {
    std::lock_guard lock(mu);
    StoredVault* v = find_vault(r.request.params.at("vault"));
    if (!v) return not_found();
    // Only vaults made by add_sealed_vault() have a key here; for others a null pointer is passed.
    // mu stays held throughout the save, so no other call sees a half-applied patch.
    auto key = vault_keys.find(v->uuid);
    return save_vault_items(PatchContext{*v, key == vault_keys.end() ? nullptr : &key->second, files, patch_script,
                                         user_uuid, r.request.params.at("version")},
                            r.plaintext);
  });
  // The one route registered with a raw body; the others take the encrypted default.
  on(
      R::UploadFile, "POST", "/api/v3/file",
      [this](const SignedRequest& r) {
        std::lock_guard lock(mu);
        return answer_file_upload(r, files);
      },
      ProtocolServer::Body::Raw);
  on(R::GetFile, "GET", "/api/v3/file/{file}", [this](const SignedRequest& r) {
    if (!accepts_file_download(r)) return bad_request();
    std::lock_guard lock(mu);
    auto it = files.find(r.request.params.at("file"));
    // A file that already belongs to an item is reported as missing here and is served only by the
    // item route below.
    if (it == files.end() || it->second.item) return not_found();
    return file_download_reply(it->second, download_mode, download_padding);
  });
  on(R::GetItemFile, "GET", "/api/v2/file/{vault}/{item}/{file}", [this](const SignedRequest& r) {
    if (!accepts_file_download(r)) return bad_request();
    std::lock_guard lock(mu);
    auto it = files.find(r.request.params.at("file"));
    const std::pair<std::string, std::string> owner{r.request.params.at("vault"), r.request.params.at("item")};
    // Both vault and item must match the file's owner. A file with no owner has an empty optional,
    // which is unequal to any pair, so it is not found either.
    if (it == files.end() || it->second.item != owner) return not_found();
    return file_download_reply(it->second, download_mode, download_padding);
  });
  on(R::GetKeysets, "GET", "/api/v2/account/keysets", [this](const SignedRequest&) {
    // The test's records are copied under mu, and mu is released before made_keysets() takes its
    // own lock. A list set by the test wins even when empty: it is sent as no keysets, and the
    // fixture is not used.
    std::optional<std::vector<std::string>> records;
    {
      std::lock_guard lock(mu);
      records = keyset_records;
    }
    if (!records) records = made_keysets().records();
    Json list = Json::array();
    for (const std::string& k : *records) list.push_back(Json::parse(k));
    return json_ok({{"version", 1}, {"keysets", list}});
  });
  on(R::GetGroup, "GET", "/api/v2/group/{group}", [this, attrs_of](const SignedRequest& r) {
    std::lock_guard lock(mu);
    const StoredGroup* g = find_group(r.request.params.at("group"));
    return g ? json_ok(group_record(*g, attrs_of(r))) : not_found();
  });
  on(R::GetGroupPubKeys, "GET", "/api/v1/group/pubkeys", [this](const SignedRequest& r) {
    const auto uuids = query_value(r.request.query, "uuids");
    if (!uuids) return bad_request();
    std::lock_guard lock(mu);
    Json out = Json::array();
    for (const std::string& id : split_commas(*uuids)) {
      const StoredGroup* g = find_group(id);
      // Unknown ids are skipped, so the reply can be shorter than the request. A known group
      // without a public key is still listed, with its uuid alone.
      if (!g) continue;
      Json entry = {{"uuid", g->uuid}};
      if (g->pub_key_json) entry["pubKey"] = Json::parse(*g->pub_key_json);
      out.push_back(std::move(entry));
    }
    return json_ok(out);
  });
  on(R::GetAccount, "GET", "/api/v3/account", [this](const SignedRequest& r) {
    // An absent parameter is an empty optional, which is unequal to "me", so it is refused like a
    // wrong value.
    if (query_value(r.request.query, "attrs") != "me") return bad_request();
    std::lock_guard lock(mu);
    return json_ok(account_record());
  });
  on(R::CreationPreflight, "GET", "/api/v1/vault/preflight/create", [this](const SignedRequest& r) {
    if (query_value(r.request.query, "type") != "U") return bad_request();
    std::lock_guard lock(mu);
    Json admins = Json::array();
    for (const StoredGroup& g : groups)
      if (g.type == "A") admins.push_back(g.uuid);
    // Lists set by the test replace both computed ones, and admin groups are then enabled by
    // default even if the lists are empty. Without them the admin groups are those of type "A",
    // and the default depends on there being one.
    if (preflight_groups) {
      return json_ok({{"mandatoryGroupUuids", preflight_groups->first},
                      {"adminGroupUuids", preflight_groups->second},
                      {"enableAdminGroupsByDefault", true},
                      {"iconSet", nullptr}});
    }
    return json_ok({{"mandatoryGroupUuids", Json::array()},
                    {"adminGroupUuids", admins},
                    {"enableAdminGroupsByDefault", !admins.empty()},
                    {"iconSet", nullptr}});
  });
  on(R::CreateVault, "POST", "/api/v2/vault", [this](const SignedRequest& r) {
    const Json body = Json::parse(r.plaintext, nullptr, false);
    if (!body.is_object() || !body.contains("uuid") || !body.contains("encAttrs")) return bad_request();
    // Fetched before mu is locked: the first use builds the fixture, and other calls need not wait
    // for that.
    const KeysetsFixture& keysets = made_keysets();
    std::lock_guard lock(mu);
    // Checked under the same lock that adds the vault, so of two creations with one uuid only the
    // first succeeds and the second gets a 409.
    if (find_vault(body["uuid"].get<std::string>())) return conflict();
    StoredVault v;
    if (vault_checks) {
      // The check gives either a refusal or the combined access for the new vault. Storing the
      // latter is what lets later updates and grants find the vault's key again.
      auto checked = check_vault_creation(r.plaintext, wrapping_keys(keysets));
      if (auto* refusal = std::get_if<VaultRefusal>(&checked)) return refused(*refusal);
      v.combined_access_json = std::get<std::string>(checked);
    }
    v.uuid = body["uuid"].get<std::string>();
    v.type = body.value("type", "U");
    v.created_offset = v.updated_offset = 0;
    v.enc_attrs_json = body["encAttrs"].dump();
    v.access_json = body.value("access", Json::array()).dump();
    vaults.push_back(std::move(v));
    return success();
  });
  on(R::UpdateVaultAttrs, "PUT", "/api/v3/vault/{vault}/attrs", [this](const SignedRequest& r) {
    const Json body = Json::parse(r.plaintext, nullptr, false);
    if (!body.is_object() || body.value("uuid", "") != r.request.params.at("vault")) return bad_request();
    const KeysetsFixture& keysets = made_keysets();
    std::lock_guard lock(mu);
    StoredVault* v = find_vault(r.request.params.at("vault"));
    if (!v) return not_found();
    // The client has to name the version it read. With version 3 stored, an update naming 3 is
    // accepted and makes it 4; a second one naming 3 gets a 409. A missing version reads as -1.
    if (body.value("attrVersion", std::int64_t{-1}) != v->attr_version) return conflict();
    if (vault_checks) {
      const auto key = stored_vault_key(v->combined_access_json.value_or("null"), wrapping_keys(keysets));
      if (!key) return refused({"the vault's key is not the store's to open"});
      if (auto refusal = check_attrs_update(r.plaintext, v->uuid, *key)) return refused(*refusal);
    }
    v->enc_attrs_json = body["encAttrs"].dump();
    ++v->attr_version;
    return success();
  });
  on(R::DeleteVault, "DELETE", "/api/v4/vault/{vault}", [this](const SignedRequest& r) {
    std::lock_guard lock(mu);
    const auto before = vaults.size();
    // Erases the vault and its items but leaves its entry in vault_keys. That is why code using
    // those keys also checks that the vault still exists. An unchanged size means no vault
    // matched.
    std::erase_if(vaults, [&](const StoredVault& v) { return v.uuid == r.request.params.at("vault"); });
    return vaults.size() == before ? not_found() : success();
  });
  on(R::GrantVaultAccess, "PATCH", "/api/v2/vault/{vault}/vaultaccess", [this](const SignedRequest& r) {
    const Json body = Json::parse(r.plaintext, nullptr, false);
    if (!body.is_object() || !body.contains("vaultaccess")) return bad_request();
    const KeysetsFixture& keysets = made_keysets();
    std::lock_guard lock(mu);
    StoredVault* v = find_vault(r.request.params.at("vault"));
    if (!v) return not_found();
    if (vault_checks) {
      const WrappingKeys keys = wrapping_keys(keysets);
      const auto key = stored_vault_key(v->combined_access_json.value_or("null"), keys);
      if (!key) return refused({"the vault's key is not the store's to open"});
      if (auto refusal = check_access_update(r.plaintext, v->uuid, *key, keys)) return refused(*refusal);
    }
    // Grants are appended without merging, so granting to the same accessor twice leaves two
    // entries. Revoking removes all entries of that accessor.
    Json access = Json::parse(v->access_json);
    for (const Json& a : body["vaultaccess"]) access.push_back(a);
    v->access_json = access.dump();
    return success();
  });
  on(R::UpdateGroupPermissions, "PATCH", "/api/v2/acl/groups", [](const SignedRequest& r) {
    // Only the shape of the body is checked; no permission is stored, so later group reads are
    // unaffected.
    return Json::parse(r.plaintext, nullptr, false).is_array() ? success() : bad_request();
  });
  on(R::RevokeGroupAccess, "DELETE", "/api/v1/vault/{vault}/group/{group}", [this](const SignedRequest& r) {
    std::lock_guard lock(mu);
    StoredVault* v = find_vault(r.request.params.at("vault"));
    if (!v) return not_found();
    Json access = Json::parse(v->access_json);
    // Success is reported even if the group had no entry, so a repeated revoke is answered like
    // the first.
    Json kept = Json::array();
    for (const Json& a : access)
      if (a.value("accessorUuid", "") != r.request.params.at("group")) kept.push_back(a);
    v->access_json = kept.dump();
    return success();
  });
  on(R::SharePreflight, "GET", "/api/v4/itemshare/preflight/{vault}/{item}", [this](const SignedRequest& r) {
    std::lock_guard lock(mu);
    if (!find_vault(r.request.params.at("vault"))) return not_found();
    auto policy = item_share_policies.find(r.request.params.at("item"));
    // The policy text is sent as the test set it, without parsing, so it may hold anything. A
    // policy for the item takes precedence over the common one.
    return SignedReply{200, policy == item_share_policies.end() ? share_policy : policy->second};
  });
  on(R::ValidateRecipients, "POST", "/api/v4/itemshare/validate-recipients", [this](const SignedRequest& r) {
    const Json body = Json::parse(r.plaintext, nullptr, false);
    if (!body.is_object() || !body.contains("recipients")) return bad_request();
    std::lock_guard lock(mu);
    Json rejected = Json::array();
    // Recipients are compared as parsed values, so spacing does not matter, but in an ordered_json
    // object the order of the members does.
    for (const Json& recipient : body["recipients"])
      for (const std::string& refused : rejected_recipients)
        if (Json::parse(refused) == recipient) rejected.push_back(recipient);
    return json_ok({{"rejectedRecipients", rejected}});
  });
  on(R::CreateShare, "POST", "/api/v4/itemshare", [this](const SignedRequest& r) {
    std::lock_guard lock(mu);
    // The callback runs while mu is held, so it reads the maps directly and must not lock. It
    // withholds the key of a deleted vault, whose entry is still in vault_keys.
    auto opened = open_share_creation(r.plaintext, [this](const std::string& vault) -> std::optional<VaultKeyFixture> {
      auto key = vault_keys.find(vault);
      if (key == vault_keys.end() || !find_vault(vault)) return std::nullopt;
      return key->second;
    });
    if (auto* refusal = std::get_if<ShareRefusal>(&opened)) {
      return SignedReply{400, Json{{"reason", refusal->reason}}.dump(), /*seal=*/false};
    }
    shares.push_back(std::get<StoredShare>(std::move(opened)));
    return json_ok({{"url", server.origin() + "/itemshare/" + shares.back().uuid}});
  });
}

// The handlers capture the Impl's address, so it is built in full on the heap before install()
// hands them to the server.
AccountStore::AccountStore(ProtocolServer& server) : impl_(std::make_unique<Impl>(server)) { impl_->install(); }
AccountStore::~AccountStore() {
  // Held calls reply now; calls still being answered finish before the store goes.
  std::unique_lock lock(impl_->mu);
  // Waiting gives up mu so that the calls can finish. The latch condition tests closing as well,
  // so a call that reaches its latch after this point does not block. The lock is local and is
  // released before the members, and with them the mutex, are destroyed.
  impl_->closing = true;
  impl_->latch_cv.notify_all();
  impl_->latch_cv.wait(lock, [&] { return impl_->answering == 0; });
}

const std::string& AccountStore::account_uuid() const { return impl_->account_uuid; }
const std::string& AccountStore::user_uuid() const { return impl_->user_uuid; }

void AccountStore::add_group(StoredGroup group) {
  std::lock_guard lock(impl_->mu);
  impl_->groups.push_back(std::move(group));
}

void AccountStore::add_vault(StoredVault vault) {
  std::lock_guard lock(impl_->mu);
  impl_->vaults.push_back(std::move(vault));
}

void AccountStore::add_item(const std::string& vault_uuid, const std::string& record) {
  std::lock_guard lock(impl_->mu);
  StoredVault* v = impl_->find_vault(vault_uuid);
  // The id comes from the record's "uuid", which must be present. An unknown vault is ignored
  // without a sign to the caller.
  if (v) v->items.emplace_back(Json::parse(record).at("uuid").get<std::string>(), record);
}

void AccountStore::add_file(const std::string& file_id, StoredFile file) {
  std::lock_guard lock(impl_->mu);
  impl_->files[file_id] = std::move(file);
}

const KeysetsFixture& AccountStore::keysets() { return impl_->made_keysets(); }

void AccountStore::set_unlock_key(Bytes key) {
  std::lock_guard lock(impl_->keyset_mu);
  impl_->unlock_key = std::move(key);
  // The next use builds new keysets under the new key. Vaults sealed earlier stay wrapped to the
  // dropped ones, so set the key before calling add_sealed_vault().
  impl_->keyset_fixture.reset();
}

void AccountStore::set_keysets(std::vector<std::string> keyset_records) {
  std::lock_guard lock(impl_->mu);
  // Changes only what the keysets route answers. Sealing vaults and checking their keys go on
  // using the generated fixture.
  impl_->keyset_records = std::move(keyset_records);
}

VaultKeyFixture AccountStore::add_sealed_vault(StoredVault vault, const std::string& attrs) {
  return add_sealed_vault(std::move(vault), attrs, SealedVaultOptions{});
}

void AccountStore::set_share_policy(std::string policy_json) {
  std::lock_guard lock(impl_->mu);
  impl_->share_policy = std::move(policy_json);
}

void AccountStore::set_rejected_recipients(std::vector<std::string> recipient_records) {
  std::lock_guard lock(impl_->mu);
  impl_->rejected_recipients = std::move(recipient_records);
}

void AccountStore::set_fault(StoreRoute route, std::size_t call, StoreFault fault) {
  std::lock_guard lock(impl_->mu);
  // Replaces an earlier fault for the same call. Numbers run from the store's creation: after two
  // calls to a route, the next one is call 3, that is request_count() + 1.
  impl_->faults[{route, call}] = fault;
}

void AccountStore::set_patch_script(PatchScript script) {
  std::lock_guard lock(impl_->mu);
  impl_->patch_script = std::move(script);
}

// Returns a copy, so the caller can read it without the lock and does not see later changes.
std::optional<StoredVault> AccountStore::vault(const std::string& uuid) const {
  std::lock_guard lock(impl_->mu);
  const StoredVault* v = impl_->find_vault(uuid);
  return v ? std::optional<StoredVault>(*v) : std::nullopt;
}

std::optional<std::string> AccountStore::file(const std::string& file_id) const {
  std::lock_guard lock(impl_->mu);
  auto it = impl_->files.find(file_id);
  return it == impl_->files.end() ? std::nullopt : std::optional<std::string>(it->second.bytes);
}

std::vector<StoreCall> AccountStore::calls() const {
  std::lock_guard lock(impl_->mu);
  return impl_->calls;
}

std::vector<StoreCall> AccountStore::calls(StoreRoute route) const {
  std::lock_guard lock(impl_->mu);
  std::vector<StoreCall> out;
  for (const StoreCall& c : impl_->calls)
    if (c.route == route) out.push_back(c);
  return out;
}

void AccountStore::clear_calls() {
  std::lock_guard lock(impl_->mu);
  impl_->calls.clear();
}

VaultKeyFixture AccountStore::add_sealed_vault(StoredVault vault, const std::string& attrs,
                                               const SealedVaultOptions& options) {
  // The vault key is wrapped to the second keyset, and at() throws if there are fewer than two.
  // The same keyset is named in encryptedBy below, so a client can tell which key opens it.
  const KeysetFixture& keyset = impl_->made_keysets().keysets.at(1);
  VaultKeyFixture key = VaultKeyFixture::create();
  // Attributes the caller has already sealed are kept, and attrs is then unused.
  if (vault.enc_attrs_json.empty()) vault.enc_attrs_json = key.seal(attrs);
  Json enc_vault_key = Json::parse(key.wrapped_to(keyset));
  // Only the wrapped key's data is replaced, by random bytes; its other members stay intact, so
  // the failure comes when the key is unwrapped and not when the JSON is read.
  if (options.unwrappable_key) enc_vault_key["data"] = base64url_encode(random_bytes(256));
  // Combined access passed in by the caller is dropped: the vault has either the one built here or
  // none.
  vault.combined_access_json.reset();
  if (options.combined_access) {
    vault.combined_access_json = Json{{"vaultUuid", vault.uuid},
                                      {"accessorType", "user"},
                                      {"accessorUuid", impl_->user_uuid},
                                      {"accessVersion", 1},
                                      {"acl", 3},
                                      {"leaseTimeout", 0},
                                      {"vaultKeySN", 1},
                                      {"encVaultKey", enc_vault_key},
                                      {"encryptedBy", keyset.uuid}}
                                     .dump();
  }
  {
    // The key is stored before the vault can be seen, so a request that finds the vault also finds
    // its key. The block ends first because add_vault() locks mu itself.
    std::lock_guard lock(impl_->mu);
    impl_->vault_keys.insert_or_assign(vault.uuid, key);
  }
  add_vault(std::move(vault));
  return key;
}

std::optional<std::string> AccountStore::add_sealed_item(const std::string& vault_uuid, const SealedItem& item) {
  std::optional<VaultKeyFixture> key;
  {
    // The key is copied so that sealing can run without the lock. A vault that was added without a
    // key, or has been deleted, gives none.
    std::lock_guard lock(impl_->mu);
    auto it = impl_->vault_keys.find(vault_uuid);
    if (it == impl_->vault_keys.end() || !impl_->find_vault(vault_uuid)) return std::nullopt;
    key = it->second;
  }
  std::string record = sealed_item_record(*key, item);
  add_item_entry(vault_uuid, item.uuid, record);
  return record;
}

void AccountStore::add_item_entry(const std::string& vault_uuid, const std::string& item_id, std::string json_text) {
  std::lock_guard lock(impl_->mu);
  StoredVault* v = impl_->find_vault(vault_uuid);
  // The id is taken as given and the text is not parsed, so unlike add_item() this can store a
  // broken record or one whose uuid differs from its id.
  if (v) v->items.emplace_back(item_id, std::move(json_text));
}

std::size_t AccountStore::request_count(StoreRoute route) const {
  std::lock_guard lock(impl_->mu);
  // Includes calls answered by a fault or still held, and is not reset by clear_calls().
  auto it = impl_->call_counts.find(route);
  return it == impl_->call_counts.end() ? 0 : it->second;
}

bool AccountStore::wait_for_latched(StoreRoute route, std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mu);
  // True once count calls are held at the same time, false if the timeout passes first. Calls
  // already let go no longer count, so wait before releasing.
  return impl_->latch_cv.wait_for(lock, timeout, [&] { return impl_->held[route] >= count; });
}

void AccountStore::release_latched(StoreRoute route) {
  {
    std::lock_guard lock(impl_->mu);
    // Covers all calls counted so far, including one that has its number but has not reached its
    // latch yet; that one passes straight through. Calls that arrive later are held if a latch is
    // set for them.
    impl_->released_through[route] = impl_->call_counts[route];
  }
  impl_->latch_cv.notify_all();
}

void AccountStore::release_all_latched() {
  {
    std::lock_guard lock(impl_->mu);
    for (const auto& [route, count] : impl_->call_counts) impl_->released_through[route] = count;
  }
  impl_->latch_cv.notify_all();
}

void AccountStore::set_download_mode(DownloadMode mode) {
  std::lock_guard lock(impl_->mu);
  impl_->download_mode = mode;
}

void AccountStore::set_download_padding(DownloadPadding padding) {
  std::lock_guard lock(impl_->mu);
  impl_->download_padding = padding;
}

std::optional<StoredFile> AccountStore::file_record(const std::string& file_id) const {
  std::lock_guard lock(impl_->mu);
  auto it = impl_->files.find(file_id);
  return it == impl_->files.end() ? std::nullopt : std::optional<StoredFile>(it->second);
}

void AccountStore::set_item_share_policy(const std::string& item_uuid, std::string policy_json) {
  std::lock_guard lock(impl_->mu);
  impl_->item_share_policies[item_uuid] = std::move(policy_json);
}

std::vector<StoredShare> AccountStore::shares() const {
  std::lock_guard lock(impl_->mu);
  return impl_->shares;
}

std::optional<std::string> AccountStore::opened_item(const std::string& vault_uuid,
                                                     const std::string& item_uuid) const {
  std::lock_guard lock(impl_->mu);
  auto key = impl_->vault_keys.find(vault_uuid);
  const StoredVault* vault = impl_->find_vault(vault_uuid);
  if (key == impl_->vault_keys.end() || vault == nullptr) return std::nullopt;
  // The first entry with the id decides the result. A record that is not an object, a missing
  // envelope, a failed opening or plaintext that is not JSON gives none, so a caller never gets
  // only one of the two parts.
  for (const auto& [id, text] : vault->items) {
    if (id != item_uuid) continue;
    const Json record = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!record.is_object()) return std::nullopt;
    Json out = Json::object();
    for (const char* member : {"encOverview", "encDetails"}) {
      auto envelope = record.find(member);
      if (envelope == record.end() || !envelope->is_object()) return std::nullopt;
      auto plain = open_envelope(key->second.key, key->second.kid, envelope->dump());
      if (!std::holds_alternative<std::string>(plain)) return std::nullopt;
      const Json document = Json::parse(std::get<std::string>(plain), nullptr, /*allow_exceptions=*/false);
      if (document.is_discarded()) return std::nullopt;
      // Each opened document is put in as JSON, not as a quoted string, so the result has the form
      // {"overview":...,"details":...}.
      out[std::string(member) == "encOverview" ? "overview" : "details"] = document;
    }
    return out.dump();
  }
  return std::nullopt;
}

std::string AccountStore::add_group_with_key(StoredGroup group) {
  // The key pair is made before mu is locked, so requests do not wait for it, and its id equals
  // the activeKeysetUuid that group_record() reports. A public key already set on the group is
  // overwritten.
  auto key = std::make_shared<const RsaKeyPairFixture>(group.uuid + "-ks");
  group.pub_key_json = key->public_jwk();
  std::lock_guard lock(impl_->mu);
  // The private key and the group are added under one lock, so a client cannot see the group and
  // wrap a key to it before the store can open that key. The uuid is used here before the group is
  // moved away.
  impl_->group_keys.insert_or_assign(group.uuid, key);
  impl_->groups.push_back(std::move(group));
  return key->public_jwk();
}

void AccountStore::set_creation_preflight(std::vector<std::string> mandatory_groups,
                                          std::vector<std::string> admin_groups) {
  std::lock_guard lock(impl_->mu);
  impl_->preflight_groups.emplace(std::move(mandatory_groups), std::move(admin_groups));
}

void AccountStore::set_vault_checks(bool on) {
  std::lock_guard lock(impl_->mu);
  impl_->vault_checks = on;
}

void AccountStore::set_success_value(int value) {
  std::lock_guard lock(impl_->mu);
  impl_->success_value = value;
}

}  // namespace tev_test_server
