// The item service's saves over HTTPS on loopback against the test server's
// account store, which opens every envelope and checks every file reference:
//   BM_CreateAll/100    create_all of 100 new login items, each with a document
//                       file whose reference is signed (warm client)
//   BM_BuildPatches/100 the same 100 items through item_patch with a keychain
//                       unlocked once: the documents written, sealed and signed
//   BM_OpenSslSeal/100  the reference for BM_BuildPatches: OpenSSL alone seals
//                       the same 200 written documents (AES-256-GCM, a fresh
//                       IV each) and signs the 100 references (HMAC-SHA-256)
//   BM_UnlockOneVault   the keychain unlock every save repeats
//   BM_Exchange/100     the two requests alone (vault record, then the PATCH
//                       of the 100 prebuilt patches): the transport, the
//                       session's sealing and the store's checks
// Counters: ms_per_item; requests, the server's calls per warm iteration;
// cold_requests, its calls during the first save of a fresh client.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <chrono>
#include <string>
#include <vector>

#include "crypto/tev-crypto-item-keys/item_keys.h"
#include "foundation/tev-async/block_on.h"
#include "model/tev-item-format/item.h"
#include "sdk/tev-sdk-decrypted-item-api/item_patch.h"
#include "sdk/tev-sdk-decrypted-item-api/testing/https_item_service.h"
#include "sdk/tev-sdk-vq-client/routes/reading_api.h"
#include "sdk/tev-sdk-vq-client/routes/vault_api.h"
#include "testing/test-server/server_crypto.h"

namespace {

using tev_model_item::Item;
using tev_sdk_decrypted_item_api::DecryptedItemClient;
using tev_sdk_decrypted_item_api::testing::HttpsItemService;
using VaultId = tev_uuid::Uuid<tev_uuid::Vault>;

constexpr std::size_t kItems = 100;
const VaultId kVault("v1");

// Each timed save goes to a vault of its own, so that the store's work per
// request (it reads every record of a vault to count them) does not grow
// with the iterations.
struct Loopback {
  Loopback() {
    vault_key = service.add_vault({.uuid = "v1"}).key;
    service.store().add_file("f1", {.bytes = "x", .signing_key = tev_test_server::FileSigningKey{"f1", signing}});
  }
  // 100 new items with ids not used before.
  std::vector<Item> items() {
    std::vector<Item> out;
    out.reserve(kItems);
    for (std::size_t i = 0; i < kItems; ++i) {
      const std::string id = "bench" + std::to_string(next++);
      Item item;
      item.metadata.id = tev_uuid::Uuid<tev_uuid::Item>(id);
      item.metadata.category = tev_vq_schema::categories::Category::from("001");
      item.overview.title = "Account " + id;
      item.overview.tags = {"work", "mail"};
      item.overview.urls.push_back({"https://example.com/login", "website", tev_model_item::UrlMode::Default, {}});
      item.details.login_fields.push_back({std::nullopt, "user@example.com", "username", "username", "T", "username"});
      item.details.login_fields.push_back(
          {std::nullopt, "correct horse battery staple", "password", "password", "P", "password"});
      item.details.notes = "created by the benchmark";
      const std::vector<std::uint8_t> nonce(12, 1);
      tev_model_item::DocumentAttributes file{.nonce = tev_crypto_nonce::DecryptionNonce::try_from(nonce).value()};
      file.file_name = "scan.pdf";
      file.document_id = tev_uuid::Uuid<tev_uuid::File>("f1");
      file.signing_key = tev_model_item::DocumentSigningKey(tev_crypto_item_keys::ItemDocumentSigningKey::
          construct_from_item(tev_crypto_kid::KeyId::from_text("f1"), tev::SecretBytes(std::span(signing))));
      item.details.document = std::move(file);
      out.push_back(std::move(item));
    }
    return out;
  }
  VaultId fresh_vault() {
    const std::string id = "vault" + std::to_string(next++);
    service.add_vault({.uuid = id});
    return VaultId(id);
  }
  bool create_all(DecryptedItemClient& client) {
    auto statuses = tev_async::block_on(client.create_all(fresh_vault(), items()));
    if (!statuses.has_value() || statuses->size() != kItems) return false;
    for (const auto& status : *statuses)
      if (!status.is_updated()) return false;
    return true;
  }

  HttpsItemService service;
  tev_test_server::Bytes vault_key;
  tev_test_server::Bytes signing = tev_test_server::random_bytes(32);
  std::size_t next = 0;
};

tev_keychain::UnlockResult unlock(DecryptedItemClient& client, const VaultId& vault = kVault) {
  auto key = tev_async::block_on(client.get_vault_enc_key(vault));
  std::vector<tev_sdk_decrypted_item_api::VaultKeyPair> keys;
  keys.push_back({std::move(key).value(), vault});
  return tev_async::block_on(client.unlock_vaults(std::move(keys))).value();
}

void BM_CreateAll(benchmark::State& state) {
  Loopback loop;
  auto client = loop.service.new_client(loop.service.token_unlock_provider());
  loop.service.store().clear_calls();
  if (!loop.create_all(*client)) {
    state.SkipWithError("first save failed");
    return;
  }
  const std::size_t cold = loop.service.store().calls().size();
  std::size_t warm = 0;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Item> items = loop.items();
    const VaultId vault = loop.fresh_vault();
    loop.service.store().clear_calls();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    auto statuses = tev_async::block_on(client->create_all(vault, std::move(items)));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!statuses.has_value() || statuses->size() != kItems) state.SkipWithError("save failed");
    warm = loop.service.store().calls().size();
  }
  state.counters["ms_per_item"] = seconds * 1000 / static_cast<double>(state.iterations() * kItems);
  state.counters["requests"] = static_cast<double>(warm);
  state.counters["cold_requests"] = static_cast<double>(cold);
}
BENCHMARK(BM_CreateAll)->Unit(benchmark::kMillisecond);

void BM_BuildPatches(benchmark::State& state) {
  Loopback loop;
  const tev_keychain::UnlockResult unlocked = unlock(loop.service.client());
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<Item> items = loop.items();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (const Item& item : items) {
      auto patch = tev_sdk_decrypted_item_api::item_patch(unlocked.keychain, kVault, item);
      if (!patch.has_value() || patch->file_references.size() != 1) state.SkipWithError("patch failed");
      benchmark::DoNotOptimize(patch);
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["ms_per_item"] = seconds * 1000 / static_cast<double>(state.iterations() * kItems);
}
BENCHMARK(BM_BuildPatches)->Unit(benchmark::kMillisecond);

// AES-256-GCM of one document under the vault key with a fresh 12-byte IV.
bool openssl_seal(const tev_test_server::Bytes& key, const std::string& plain, std::vector<unsigned char>& out) {
  unsigned char iv[12];
  if (RAND_bytes(iv, sizeof iv) != 1) return false;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  out.resize(plain.size() + 16);
  int n = 0, tail = 0;
  const bool ok = EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), iv) == 1 &&
                  EVP_EncryptUpdate(ctx, out.data(), &n, reinterpret_cast<const unsigned char*>(plain.data()),
                                    static_cast<int>(plain.size())) == 1 &&
                  EVP_EncryptFinal_ex(ctx, out.data() + n, &tail) == 1 &&
                  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, out.data() + n + tail) == 1;
  EVP_CIPHER_CTX_free(ctx);
  return ok;
}

void BM_OpenSslSeal(benchmark::State& state) {
  Loopback loop;
  std::vector<std::string> documents;
  for (const Item& item : loop.items()) {
    auto written = tev_item_format::serialize_item(item).value();
    documents.push_back(tev_json::dump(written.overview).value());
    documents.push_back(tev_json::dump(written.details).value());
  }
  const std::string message = "f1f1bench00";
  std::vector<unsigned char> sealed;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& document : documents) {
      if (!openssl_seal(loop.vault_key, document, sealed)) state.SkipWithError("seal failed");
      benchmark::DoNotOptimize(sealed.data());
    }
    for (std::size_t i = 0; i < kItems; ++i) {
      unsigned char tag[32];
      unsigned int length = 0;
      HMAC(EVP_sha256(), loop.signing.data(), static_cast<int>(loop.signing.size()),
           reinterpret_cast<const unsigned char*>(message.data()), message.size(), tag, &length);
      benchmark::DoNotOptimize(tag);
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["ms_per_item"] = seconds * 1000 / static_cast<double>(state.iterations() * kItems);
}
BENCHMARK(BM_OpenSslSeal)->Unit(benchmark::kMillisecond);

void BM_UnlockOneVault(benchmark::State& state) {
  Loopback loop;
  unlock(loop.service.client());  // the account keys and the vault key are now at hand
  for (auto _ : state) benchmark::DoNotOptimize(unlock(loop.service.client()));
}
BENCHMARK(BM_UnlockOneVault)->Unit(benchmark::kMillisecond);

void BM_Exchange(benchmark::State& state) {
  Loopback loop;
  const auto& vq = *loop.service.vq_client();
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const VaultId vault_id = loop.fresh_vault();
    const tev_keychain::UnlockResult unlocked = unlock(loop.service.client(), vault_id);
    std::vector<tev_vq_types::vault::item::ItemPatch> patches;
    for (const Item& item : loop.items()) {
      patches.push_back(tev_sdk_decrypted_item_api::item_patch(unlocked.keychain, vault_id, item).value());
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    auto vault = tev_async::block_on(tev_sdk_vq_client::routes::get_vault_metadata(
        vq, vault_id, {tev_sdk_vq_client::routes::VaultMetadataAttribute::CombinedAccess}));
    if (!vault.has_value()) state.SkipWithError("vault read failed");
    auto reply = tev_async::block_on(
        tev_sdk_vq_client::routes::patch_vault_items(vq, vault_id, vault.value().content_version, patches));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!reply.has_value() || !reply->updated_items || reply->updated_items->size() != kItems) {
      state.SkipWithError("save failed");
    }
  }
  state.counters["ms_per_item"] = seconds * 1000 / static_cast<double>(state.iterations() * kItems);
}
BENCHMARK(BM_Exchange)->Unit(benchmark::kMillisecond);

}  // namespace
