// SHA-256 and SHA-512 over 64 B, 1 KiB and 1 MiB, ours (the per-call choice
// and each forced variant) against OpenSSL; Ed25519 public-key derivation
// against OpenSSL. Compare the ours/OpenSSL pairs of one run.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <vector>

#include "crypto/tev-primitives/cpu_features.h"
#include "crypto/tev-primitives/digest.h"
#include "crypto/tev-primitives/ed25519.h"

namespace {

using namespace tev_primitives;

// Measures hashing throughput and Ed25519 public-key derivation side by side with OpenSSL. Each
// hash benchmark builds its message before the timed loop, hashes it whole on each iteration and
// reports the bytes processed. The forced variants take the same route through run_ours with a
// copied algorithm whose block function is swapped, so that function is the one difference between
// them. Both key benchmarks start from the same seed and step it the same way.
std::vector<std::uint8_t> message(std::size_t len) {
  std::vector<std::uint8_t> m(len);
  // The cast keeps the low eight bits: i = 0, 1, 2 give 7, 138 and 13 (269 - 256). As 131 is odd,
  // the pattern repeats only after 256 bytes.
  for (std::size_t i = 0; i < len; ++i) m[i] = static_cast<std::uint8_t>(i * 131 + 7);
  return m;
}

void run_ours(benchmark::State& state, const digest::Algorithm& alg) {
  const auto msg = message(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto d = digest::digest(alg, msg);
    benchmark::DoNotOptimize(d);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void run_openssl(benchmark::State& state, const EVP_MD* md) {
  const auto msg = message(static_cast<std::size_t>(state.range(0)));
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // Fetching once, ahead of the loop, keeps the algorithm lookup out of the timed digests. The
  // fetched reference is owned here and released after the loop.
  EVP_MD* fetched = EVP_MD_fetch(nullptr, EVP_MD_get0_name(md), nullptr);
  for (auto _ : state) {
    EVP_Digest(msg.data(), msg.size(), out, &len, fetched, nullptr);
    benchmark::DoNotOptimize(out);
  }
  EVP_MD_free(fetched);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// Works on a copy, so the shared descriptor keeps its own block function.
digest::Algorithm forced(const digest::Algorithm& base, digest::BlockFunction f) {
  digest::Algorithm a = base;
  a.block_data_order = f;
  return a;
}

void BM_Sha256_Ours(benchmark::State& s) { run_ours(s, digest::SHA256); }
void BM_Sha256_OpenSsl(benchmark::State& s) { run_openssl(s, EVP_sha256()); }
void BM_Sha512_Ours(benchmark::State& s) { run_ours(s, digest::SHA512); }
void BM_Sha512_OpenSsl(benchmark::State& s) { run_openssl(s, EVP_sha512()); }
void BM_Sha256_Ours_NoHw(benchmark::State& s) {
  run_ours(s, forced(digest::SHA256, digest::internal::sha256_block_data_order_nohw));
}
void BM_Sha256_Ours_Ssse3(benchmark::State& s) {
  run_ours(s, forced(digest::SHA256, digest::internal::sha256_block_data_order_ssse3));
}
void BM_Sha256_Ours_ShaExt(benchmark::State& s) {
  // A forced variant bypasses the per-call choice, so support has to be checked here: SHA
  // instructions on a processor without them would end the process.
  cpu::init_once();
  if (!cpu::has_sha_ni()) return s.SkipWithError("no SHA extensions");
  run_ours(s, forced(digest::SHA256, digest::internal::sha256_block_data_order_shaext));
}
void BM_Sha512_Ours_NoHw(benchmark::State& s) {
  run_ours(s, forced(digest::SHA512, digest::internal::sha512_block_data_order_nohw));
}

#define SIZES Arg(64)->Arg(1024)->Arg(1 << 20)
BENCHMARK(BM_Sha256_Ours)->SIZES;
BENCHMARK(BM_Sha256_OpenSsl)->SIZES;
BENCHMARK(BM_Sha256_Ours_Ssse3)->SIZES;
BENCHMARK(BM_Sha256_Ours_NoHw)->SIZES;
BENCHMARK(BM_Sha256_Ours_ShaExt)->SIZES;
BENCHMARK(BM_Sha512_Ours)->SIZES;
BENCHMARK(BM_Sha512_OpenSsl)->SIZES;
BENCHMARK(BM_Sha512_Ours_NoHw)->SIZES;

void BM_Ed25519PublicKey_Ours(benchmark::State& state) {
  std::uint8_t seed[32] = {1, 2, 3};
  for (auto _ : state) {
    auto pair = ed25519::Ed25519KeyPair::from_seed_(std::span<const std::uint8_t, 32>(seed, 32));
    benchmark::DoNotOptimize(pair.public_key().data());
    // Changes the key for the next round; the byte wraps from 255 to 0, so 256 seeds recur.
    seed[0]++;
  }
}
BENCHMARK(BM_Ed25519PublicKey_Ours);

void BM_Ed25519PublicKey_OpenSsl(benchmark::State& state) {
  std::uint8_t seed[32] = {1, 2, 3};
  std::uint8_t pub[32];
  for (auto _ : state) {
    EVP_PKEY* key = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed, sizeof seed);
    // Capacity going in, length written coming out, so it is set again for each key.
    std::size_t len = sizeof pub;
    EVP_PKEY_get_raw_public_key(key, pub, &len);
    benchmark::DoNotOptimize(pub);
    EVP_PKEY_free(key);
    seed[0]++;
  }
}
BENCHMARK(BM_Ed25519PublicKey_OpenSsl);

}  // namespace
