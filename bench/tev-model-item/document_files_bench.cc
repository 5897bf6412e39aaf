// A 50 MB file encrypted and decrypted in place with DocumentAttributes
// (which also hashes the encrypted bytes with SHA-256 and checks the hash
// before opening), beside OpenSSL's AES-256-GCM sealing and opening the same
// buffer in place as the reference. Reports MB/s and the peak heap above the
// content (the buffer is reserved for the 16 tag bytes up front, as a caller
// that knows the size does): in place, the only growth is the tag.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>

#include "bench/support/heap_counter.h"
#include "foundation/tev-base/secret.h"
#include "model/tev-model-item/document_attributes.h"

namespace {

constexpr std::size_t kFileSize = 50u * 1000u * 1000u;
constexpr std::size_t kTagSize = 16;

// A fresh buffer of the file's size with room for the tag.
tev::SecretBytes file_content() {
  tev::SecretBytes content;
  content.reserve(kFileSize + kTagSize);
  content.resize(kFileSize);
  for (std::size_t i = 0; i < kFileSize; i += 4096) content[i] = static_cast<std::uint8_t>(i >> 12);
  return content;
}

// Seconds per iteration of the references (AES-GCM alone, and with the
// SHA-256 of the encrypted bytes on both sides), measured first in the same run.
double g_openssl_seconds[2] = {0, 0};

// Runs `round_trip` (a fresh file's content in, the decrypted content out) in
// every iteration; the content is made outside the timed part. Reports MB/s
// (2 x 50 MB per iteration, both directions) and the highest heap the round
// trip adds to the reserved content. Gives the seconds per iteration.
template <typename RoundTrip>
double run_round_trips(benchmark::State& state, RoundTrip round_trip) {
  std::size_t peak_above = 0;
  double timed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    tev::SecretBytes content = file_content();
    const std::size_t base = tev_bench::heap_live();
    tev_bench::reset_heap_peak();
    state.ResumeTiming();
    const auto started = std::chrono::steady_clock::now();

    tev::SecretBytes plain = round_trip(std::move(content));
    if (plain.size() != kFileSize) throw std::runtime_error("round trip lost bytes");
    benchmark::DoNotOptimize(plain.data());

    timed += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.PauseTiming();
    const std::size_t peak = tev_bench::heap_peak();
    if (peak > base && peak - base > peak_above) peak_above = peak - base;
    plain.clear_and_release();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * static_cast<std::int64_t>(kFileSize));
  state.counters["file_MB"] = static_cast<double>(kFileSize) / 1e6;
  state.counters["peak_heap_above_content"] = static_cast<double>(peak_above);
  return timed / static_cast<double>(state.iterations());
}

// The reference: one EVP context seals the buffer in place and appends the
// tag, another opens it in place and truncates. With argument 1 it also hashes
// the sealed bytes after sealing and before opening, as a stored file needs.
void BM_OpensslGcmEncryptDecrypt(benchmark::State& state) {
  std::uint8_t key[32];
  if (RAND_bytes(key, sizeof key) != 1) throw std::runtime_error("RAND_bytes");
  const bool hash = state.range(0) == 1;
  g_openssl_seconds[hash ? 1 : 0] = run_round_trips(state, [&](tev::SecretBytes content) {
    std::uint8_t iv[12];
    if (RAND_bytes(iv, sizeof iv) != 1) throw std::runtime_error("RAND_bytes");
    int len = 0;
    EVP_CIPHER_CTX* seal = EVP_CIPHER_CTX_new();
    if (seal == nullptr || EVP_EncryptInit_ex(seal, EVP_aes_256_gcm(), nullptr, key, iv) != 1 ||
        EVP_EncryptUpdate(seal, content.data(), &len, content.data(), static_cast<int>(content.size())) != 1 ||
        EVP_EncryptFinal_ex(seal, content.data() + len, &len) != 1) {
      throw std::runtime_error("seal");
    }
    content.resize(kFileSize + kTagSize);
    if (EVP_CIPHER_CTX_ctrl(seal, EVP_CTRL_GCM_GET_TAG, kTagSize, content.data() + kFileSize) != 1) {
      throw std::runtime_error("tag");
    }
    EVP_CIPHER_CTX_free(seal);
    if (hash) {
      // Once as the upload records it, once as the download is checked.
      std::uint8_t digest[SHA256_DIGEST_LENGTH];
      for (int pass = 0; pass < 2; ++pass) benchmark::DoNotOptimize(SHA256(content.data(), content.size(), digest));
    }

    EVP_CIPHER_CTX* open = EVP_CIPHER_CTX_new();
    if (open == nullptr || EVP_DecryptInit_ex(open, EVP_aes_256_gcm(), nullptr, key, iv) != 1 ||
        EVP_DecryptUpdate(open, content.data(), &len, content.data(), static_cast<int>(kFileSize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(open, EVP_CTRL_GCM_SET_TAG, kTagSize, content.data() + kFileSize) != 1 ||
        EVP_DecryptFinal_ex(open, content.data() + len, &len) != 1) {
      throw std::runtime_error("open");
    }
    EVP_CIPHER_CTX_free(open);
    content.resize(kFileSize);
    return content;
  });
}
BENCHMARK(BM_OpensslGcmEncryptDecrypt)->ArgName("with_sha256")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DocumentFileEncryptDecrypt(benchmark::State& state) {
  const double seconds = run_round_trips(state, [](tev::SecretBytes content) {
    auto made = tev_model_item::DocumentAttributes::encrypt_new_document("large.bin", std::move(content));
    if (!made.has_value()) throw std::runtime_error("encrypt_new_document");
    auto opened = made->attributes.decrypt(std::move(made->encrypted));
    if (!opened.has_value() || !opened->has_value()) throw std::runtime_error("decrypt");
    return std::move(**opened);
  });
  if (g_openssl_seconds[0] > 0) state.counters["time_vs_openssl_gcm"] = seconds / g_openssl_seconds[0];
  if (g_openssl_seconds[1] > 0) state.counters["time_vs_openssl_gcm_sha256"] = seconds / g_openssl_seconds[1];
}
BENCHMARK(BM_DocumentFileEncryptDecrypt)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
