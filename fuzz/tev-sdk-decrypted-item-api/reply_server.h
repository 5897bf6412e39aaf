// The server side of the reply fuzzers: a signed-in client whose transport
// answers from the fuzz input, and the host's operations run on it through
// the invocation handlers, so that each input goes from the bytes a server
// sends to the text the host receives.
//
// An input is a list of parts split at NUL bytes (JSON text holds none); the
// last part takes the rest of the input whole, NULs included. Envelopes the
// fuzzer cannot forge are sealed here: an item record's "encOverview" and
// "encDetails" carry the overview and details parts sealed with the vault's
// key, and a vault record's "combinedAccess" carries that key sealed to the
// account's keyset. Every other byte reaches the client as given.
//
// The account, its keys and the session are made once; each input gets a new
// client (nothing cached from the input before), and the transport keeps no
// record of what it answered, so an input's memory is its own.
#ifndef TEV_FUZZ_TEV_SDK_DECRYPTED_ITEM_API_REPLY_SERVER_H_
#define TEV_FUZZ_TEV_SDK_DECRYPTED_ITEM_API_REPLY_SERVER_H_

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-url/url.h"
#include "sdk/tev-sdk-core/client.h"
#include "sdk/tev-sdk-core/invocation/dispatch.h"
#include "sdk/tev-sdk-decrypted-item-api/testing/account_fixture.h"
#include "sdk/tev-sdk-vq-client/authenticated_client.h"
#include "sdk/tev-sdk-vq-client/testing/fake_http_fetcher.h"

namespace tev_fuzz_replies {

namespace fx = tev_crypto_rsa::testing;
using tev_sdk_core::invocations::Outcome;
using Reply = tev::Result<tev_sdk_http_fetcher::Bytes, tev_sdk_http_fetcher::Error>;

// The ids the test server's demo account uses.
inline constexpr const char* kVault = "demovault00000000000000001";
inline constexpr const char* kItem = "demologin00000000000000001";
inline constexpr const char* kEnvironment = "demoenv0000000000000000001";

// The input split into `count` parts; missing parts are empty.
inline std::vector<std::string_view> split_parts(const std::uint8_t* data, std::size_t size, std::size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const std::size_t nul = rest.find('\0');
    if (nul == std::string_view::npos) break;
    parts.push_back(rest.substr(0, nul));
    rest.remove_prefix(nul + 1);
  }
  parts.push_back(rest);
  parts.resize(count);
  return parts;
}

class ReplyServer {
 public:
  // The one server, its replies cleared and a new client made for the next
  // input.
  static ReplyServer& fresh() {
    static ReplyServer* server = new ReplyServer();
    server->clear();
    return *server;
  }

  // The replies of the next operations, by URL path (or, for paths no reply
  // names, by the longest path prefix given): sealed with the session as the
  // server's are, or (raw) given as they are (file downloads).
  void clear() {
    client_ = std::make_shared<tev_sdk_core::Client>(vq_, std::make_unique<Provider>());
    std::lock_guard<std::mutex> lock(mutex_);
    sealed_.clear();
    raw_.clear();
    prefixed_.clear();
    sealed_["/api/v2/account/keysets"] = tev_sdk_decrypted_item_api::testing::account().keysets_reply();
    sealed_[std::string("/api/v3/vault/") + kVault] = vault_record(kVault, "U");
  }
  void reply(const std::string& path, std::string body) {
    std::lock_guard<std::mutex> lock(mutex_);
    sealed_[path] = std::move(body);
  }
  void raw_reply(const std::string& path, std::string_view body) {
    std::lock_guard<std::mutex> lock(mutex_);
    raw_[path] = std::string(body);
  }
  void reply_under(const std::string& prefix, std::string body, bool raw = false) {
    std::lock_guard<std::mutex> lock(mutex_);
    prefixed_[prefix] = {std::move(body), raw};
  }

  // A vault record of the account, its key sealed to the keyset.
  std::string vault_record(const char* id, const char* type) const {
    return tev_sdk_decrypted_item_api::testing::vault_reply(id, type, vault_key_envelope_);
  }

  // The reply to the read of the demo item kItem of kVault, its envelopes
  // sealed in.
  void serve_item(std::string_view reply, std::string_view overview, std::string_view details) {
    this->reply(std::string("/api/v1/vault/") + kVault + "/item/" + kItem,
                seal_into(reply, "/item", Items::None, overview, details));
  }

  // What the records of a reply's "items" list hold: nothing to seal, an
  // overview (the listing), or an overview and details (the batch read).
  enum class Items { None, Overviews, Whole };

  // `json` with the envelopes named above sealed in: the item record at
  // `item_pointer` (a JSON pointer; "" for none), the records of "items",
  // and "combinedAccess". Text that is not a JSON object is returned as it is.
  std::string seal_into(std::string_view json, const char* item_pointer, Items items, std::string_view overview,
                        std::string_view details) const {
    try {
      nlohmann::ordered_json doc = nlohmann::ordered_json::parse(json);
      if (!doc.is_object()) return std::string(json);
      const std::string pointer = item_pointer;
      if (!pointer.empty()) {
        const nlohmann::ordered_json::json_pointer at(pointer);
        if (doc.contains(at) && doc[at].is_object()) {
          doc[at]["encOverview"] = seal(overview);
          doc[at]["encDetails"] = seal(details);
        }
      }
      if (items != Items::None && doc.contains("items") && doc["items"].is_array()) {
        for (auto& record : doc["items"]) {
          if (!record.is_object()) continue;
          record["encOverview"] = seal(overview);
          if (items == Items::Whole) record["encDetails"] = seal(details);
        }
      }
      if (doc.contains("combinedAccess") && doc["combinedAccess"].is_object()) {
        doc["combinedAccess"]["encVaultKey"] = nlohmann::ordered_json::parse(vault_key_envelope_);
      }
      return doc.dump();
    } catch (const std::exception&) {
      return std::string(json);
    }
  }

  // Runs one host operation to the text (or error) the host receives.
  template <class Operation>
  Outcome run(Operation operation) {
    return tev_async::block_on(tev_sdk_core::invocations::handle(client_, std::move(operation)));
  }

  // What the host receives must be whole: a result is JSON, a failure has
  // its message. With TEV_FUZZ_PRINT set, each is printed (to see where a
  // seed goes).
  static void check_outcome(const Outcome& outcome) {
    if (std::getenv("TEV_FUZZ_PRINT") != nullptr) {
      const std::string text = outcome.has_value() ? std::string(outcome.value().data(), outcome.value().size())
                                                   : "error: " + outcome.error().display();
      std::fprintf(stderr, "%.400s\n", text.c_str());
    }
    if (outcome.has_value()) {
      const std::string_view text(outcome.value().data(), outcome.value().size());
      if (!text.empty() && !tev_json::parse(text).has_value()) std::abort();
    } else if (outcome.error().display().empty()) {
      std::abort();
    }
  }

 private:
  class Provider final : public tev_sdk_vq_client::auth_flow::AccountUnlockProvider {
   public:
    tev::Result<tev_crypto_muk::Muk, tev_sdk_vq_client::Error> into_muk(
        std::span<const tev_keychain::EncryptedKeyset>) && override {
      return tev_sdk_decrypted_item_api::testing::account().unlock_key();
    }
  };

  // Answers each exchange through its server; keeps nothing.
  class Transport final : public tev_sdk_http_fetcher::HttpFetcher {
   public:
    explicit Transport(ReplyServer& server) : server_(server) {}
    tev_async::Task<Reply> request(tev_sdk_http_fetcher::HttpRequest request) override {
      co_return server_.answer(request);
    }

   private:
    ReplyServer& server_;
  };

  ReplyServer()
      : vault_key_(32, 0x5A),
        vault_key_envelope_(tev_sdk_decrypted_item_api::testing::account().vault_key_envelope(vault_key_)) {
    auto transport = std::make_shared<Transport>(*this);
    tev_sdk_vq_client::UnauthenticatedSession inner("1|SDK|1|d1|||reqlib|2.0|linux|6.1.0|x86_64", "ua", "sdk",
                                                    transport, {});
    const std::vector<std::uint8_t> raw(32, 9);
    auto key = tev_crypto_session_key::SessionKey::new_key(
                   tev_crypto_session_key::SessionId::try_from("AAAAAAAAAAAAAAAAAAAAAAAAAA").value(), raw)
                   .value();
    session_ = std::make_shared<tev_sdk_vq_client::AuthenticatedSession>(std::move(key), inner, 100);
    auto refresher = std::make_shared<tev_sdk_vq_client::testing::FakeSessionRefresher>(
        std::vector<std::shared_ptr<const tev_sdk_vq_client::AuthenticatedSession>>{session_});
    vq_ = std::make_shared<const tev_sdk_vq_client::AuthenticatedVqClient>("https://vault.example.test", refresher,
                                                                           tev_sdk_vq_client::HeaderMap{}, nullptr);
    clear();
  }

  nlohmann::ordered_json seal(std::string_view plain) const {
    return nlohmann::ordered_json::parse(fx::gcm_envelope("vk", vault_key_, fx::as_bytes(plain)));
  }

  Reply answer(const tev_sdk_http_fetcher::HttpRequest& r) {
    auto url = tev_url::Url::parse(r.url);
    if (!url.has_value()) std::abort();  // the client's own URL
    const std::string path(url.value().path());
    std::string body;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (auto raw = raw_.find(path); raw != raw_.end()) {
        return Reply(tev_sdk_http_fetcher::Bytes(raw->second.begin(), raw->second.end()));
      }
      auto found = sealed_.find(path);
      if (found != sealed_.end()) {
        body = found->second;
      } else {
        const Prefixed* best = nullptr;
        std::size_t best_len = 0;
        for (const auto& [prefix, reply] : prefixed_) {
          if (path.starts_with(prefix) && prefix.size() >= best_len) {
            best = &reply;
            best_len = prefix.size();
          }
        }
        if (best == nullptr) return tev::Err(tev_sdk_http_fetcher::Error(tev_sdk_http_fetcher::Error::Status{404}));
        if (best->raw) return Reply(tev_sdk_http_fetcher::Bytes(best->body.begin(), best->body.end()));
        body = best->body;
      }
    }
    const std::vector<std::uint8_t> plain(body.begin(), body.end());
    return session_->session_key().aes_key().encrypt(plain).value().to_json().value();
  }

  std::shared_ptr<tev_sdk_vq_client::AuthenticatedSession> session_;
  std::shared_ptr<const tev_sdk_vq_client::AuthenticatedVqClient> vq_;
  fx::Bytes vault_key_;
  std::string vault_key_envelope_;
  std::shared_ptr<tev_sdk_core::Client> client_;
  std::mutex mutex_;
  std::map<std::string, std::string> sealed_;
  std::map<std::string, std::string> raw_;
  struct Prefixed {
    std::string body;
    bool raw = false;
  };
  std::map<std::string, Prefixed> prefixed_;
};

}  // namespace tev_fuzz_replies

#endif  // TEV_FUZZ_TEV_SDK_DECRYPTED_ITEM_API_REPLY_SERVER_H_
