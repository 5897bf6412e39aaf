// Saving a batch of 100 loaded items (the item fixtures, repeated) into vault
// records: CoreVaultItem::new_from_model, encrypt and to_item_row for each.
// Reports the time per item and the heap bytes allocated per item beside the
// size of its two written documents, so a stray copy of a document shows as
// a larger share. The reference is OpenSSL's AES-256-GCM sealing the same
// two documents of each item (the two encryptions every save needs) in the
// same run, with the ratio.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/heap_counter.h"
#include "model/tev-item-format/core_vault_item.h"
#include "model/tev-item-format/item.h"
#include "model/tev-item-format/testing/fixture_files.h"
#include "model/tev-item-format/testing/stored_item.h"
#include "model/tev-item-format/testing/vault_keychain.h"

namespace {

using tev_item_format::testing::VaultKeychain;

constexpr std::size_t kBatch = 100;

// Cycles through the fixtures that parse until kBatch items exist. With 30 records, item 30 reuses
// records[0] under the id "item-30", so ids stay distinct while contents repeat.
std::vector<tev_model_item::Item> batch() {
  std::vector<tev_json::Json> records;
  for (const auto& [name, text] : tev_item_format::testing::fixture_texts()) {
    auto doc = tev_json::Document::parse(text);
    if (doc.has_value()) records.push_back(doc.value().json());
  }
  // Also keeps the modulo below from dividing by zero.
  if (records.empty()) throw std::runtime_error("no item fixtures");
  std::vector<tev_model_item::Item> items;
  for (std::size_t i = 0; i < kBatch; ++i) {
    auto item = tev_item_format::testing::item_from_record(records[i % records.size()], "item-" + std::to_string(i));
    if (!item.has_value()) throw std::runtime_error("fixture item");
    items.push_back(std::move(*item));
  }
  return items;
}

// The compact texts of both documents of each item, as they are encrypted.
std::vector<std::string> written_documents(const std::vector<tev_model_item::Item>& items) {
  std::vector<std::string> out;
  for (const auto& item : items) {
    auto written = tev_item_format::serialize_item(item);
    if (!written.has_value()) throw std::runtime_error("serialize_item");
    out.push_back(written->overview.dump());
    out.push_back(written->details.dump());
  }
  return out;
}

const VaultKeychain& vault() {
  // Built on the first call and deliberately never deleted, so no destructor runs at program exit.
  // BM_SaveItemBatch makes that call before its loop, which keeps the key setup out of the
  // timings.
  static const VaultKeychain* v = new VaultKeychain(VaultKeychain::make());
  return *v;
}

// Carries the reference from BM_OpensslSealBatchDocuments to BM_SaveItemBatch. It works because
// benchmarks run in registration order by default; it stays 0 when a filter leaves the reference
// out.
double g_openssl_seconds = 0;  // per batch, measured first in the same run

void BM_OpensslSealBatchDocuments(benchmark::State& state) {
  const auto documents = written_documents(batch());
  std::uint8_t key[32];
  std::uint8_t iv[12];
  if (RAND_bytes(key, sizeof key) != 1) throw std::runtime_error("RAND_bytes");
  std::vector<std::uint8_t> sealed;
  double timed = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    for (const std::string& text : documents) {
      // GCM needs a fresh nonce for each message under one key. Drawing it here makes its cost
      // part of the reference time.
      if (RAND_bytes(iv, sizeof iv) != 1) throw std::runtime_error("RAND_bytes");
      // GCM ciphertext is as long as its plaintext, and the extra 16 bytes take the tag. The
      // vector is reused, so it reallocates only when a text outgrows its capacity.
      sealed.resize(text.size() + 16);
      int len = 0;
      EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
      // The steps short-circuit in the order OpenSSL requires: the tag can be fetched only after
      // the final call. It goes to offset text.size(), directly behind the ciphertext.
      if (ctx == nullptr || EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, iv) != 1 ||
          EVP_EncryptUpdate(ctx, sealed.data(), &len, reinterpret_cast<const std::uint8_t*>(text.data()),
                            static_cast<int>(text.size())) != 1 ||
          EVP_EncryptFinal_ex(ctx, sealed.data() + len, &len) != 1 ||
          EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, sealed.data() + text.size()) != 1) {
        throw std::runtime_error("seal");
      }
      EVP_CIPHER_CTX_free(ctx);
      benchmark::DoNotOptimize(sealed.data());
    }
    timed += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  // The library may call this function several times with growing iteration counts; each call
  // overwrites the value, so the last run's mean remains.
  g_openssl_seconds = timed / static_cast<double>(state.iterations());
  state.counters["items"] = static_cast<double>(kBatch);
}
BENCHMARK(BM_OpensslSealBatchDocuments)->Unit(benchmark::kMicrosecond);

void BM_SaveItemBatch(benchmark::State& state) {
  const auto items = batch();
  std::size_t document_bytes = 0;
  // Serialized once before the loop, so neither the time nor the allocations of this sizing pass
  // enter the results.
  for (const std::string& text : written_documents(items)) document_bytes += text.size();
  const auto& keychain = vault().keychain;
  const tev_uuid::SharedText account("bench-account");
  std::size_t allocated = 0;
  double timed = 0;
  for (auto _ : state) {
    // The running total is sampled rather than the live bytes, so temporaries freed within the
    // batch still count. It is process-wide, so allocations by other threads would be included
    // too.
    const std::size_t before = tev_bench::heap_allocated_total();
    const auto started = std::chrono::steady_clock::now();
    std::vector<tev_schema::rows::ItemRow> rows;
    // One block for all rows avoids regrowth, which would add allocations unrelated to the items
    // themselves.
    rows.reserve(items.size());
    for (const auto& item : items) {
      auto ready = tev_item_format::CoreVaultItem::new_from_model(keychain, account, VaultKeychain::kVault, item);
      if (!ready.has_value()) throw std::runtime_error("new_from_model");
      auto blob = std::move(ready).value().encrypt(keychain);
      if (!blob.has_value()) throw std::runtime_error("encrypt");
      auto row = blob->to_item_row();
      if (!row.has_value()) throw std::runtime_error("to_item_row");
      rows.push_back(std::move(row).value());
    }
    benchmark::DoNotOptimize(rows.data());
    timed += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Taken while rows is still alive; its destruction at the end of the iteration falls outside
    // the manually timed span.
    allocated += tev_bench::heap_allocated_total() - before;
  }
  const double runs = static_cast<double>(state.iterations());
  const double per_batch = timed / runs;
  state.counters["items"] = static_cast<double>(kBatch);
  // A batch of 0.005 s gives 0.005 / 100 * 1e6 = 50 us per item.
  state.counters["us_per_item"] = per_batch / static_cast<double>(kBatch) * 1e6;
  state.counters["document_bytes_per_item"] = static_cast<double>(document_bytes) / static_cast<double>(kBatch);
  state.counters["allocated_bytes_per_item"] = static_cast<double>(allocated) / runs / static_cast<double>(kBatch);
  // With 1,200,000 bytes allocated over 2 runs and 200,000 document bytes, this is 3: three heap
  // bytes requested for each byte written.
  state.counters["allocated_per_document_byte"] = static_cast<double>(allocated) / runs / static_cast<double>(document_bytes);
  // Both figures are seconds per batch over the same documents, so they divide directly. Without a
  // reference the counter is left out instead of dividing by zero.
  if (g_openssl_seconds > 0) state.counters["time_vs_openssl_seal"] = per_batch / g_openssl_seconds;
}
BENCHMARK(BM_SaveItemBatch)->Unit(benchmark::kMicrosecond);

}  // namespace
