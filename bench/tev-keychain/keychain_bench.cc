// Unlocking a keychain of one keyset and 50 vault keys (2048-bit RSA key,
// RSA-OAEP-256 vault keys), next to its parts: the 50 RSA-OAEP unwraps with
// the own RSA code, the same 50 with OpenSSL, the key pair's construction
// from its JWK, and the unlock without vault keys. The share of RSA-OAEP in
// the unlock is BM_Rsa50Unwraps / BM_UnlockOneKeysetFiftyVaults; the unlock
// also alternates with OpenSSL's 50 unwraps for their ratio.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/paired_timings.h"
#include "crypto/tev-crypto-rsa/testing/openssl_fixtures.h"
#include "crypto/tev-keychain/keychain.h"

namespace {

namespace fx = tev_crypto_rsa::testing;
using tev_keychain::EncryptedKeyset;
using tev_keychain::EncryptedVaultKey;
using tev_keychain::Keychain;
using tev_keychain::VaultUuid;

// Length of both envelopes and vault_ids; pairs() indexes the two up to this number.
constexpr int kVaults = 50;

// The key chain an unlock walks: muk opens the keyset's symmetric key, sym opens the RSA private
// key, and that key opens the vault keys. Members are initialised in the order of declaration, so
// rsa has to stay above private_jwk, which is made from it.
struct Fixture {
  fx::Bytes muk = fx::random_bytes(32);
  fx::Bytes sym = fx::random_bytes(32);
  fx::OpensslRsaKey rsa = fx::OpensslRsaKey::generate(2048);
  std::string private_jwk = rsa.private_jwk("ks1", "RSA-OAEP-256");
  std::vector<EncryptedKeyset> keysets;
  std::vector<tev_crypto_jweb::JweB> envelopes;
  std::vector<VaultUuid> vault_ids;

  // Writes the keyset as JSON text and reads it back through from_text. The ids have to agree:
  // "mp" in encryptedBy is also the id on the envelope sealed with muk and on the key from
  // make_muk(), and "ks1" names the keyset, its keys and the recipient of the vault envelopes.
  Fixture() {
    const std::string record =
        R"({"uuid":"ks1","encryptedBy":"mp","sn":1,"encPriKey":)" +
        fx::gcm_envelope("ks1", sym, fx::as_bytes(private_jwk)) + R"(,"encSymKey":)" +
        fx::gcm_envelope("mp", muk, fx::as_bytes(fx::symmetric_jwk("ks1", sym))) + R"(,"pubKey":)" +
        rsa.public_jwk("ks1", "RSA-OAEP-256") + "}";
    keysets.push_back(std::move(EncryptedKeyset::from_text(record)).value());
    // Each vault gets its own random 32-byte key with the id vk0 to vk49, wrapped for the keyset's
    // RSA key. Entry i of envelopes belongs to entry i of vault_ids, so both are filled in the
    // same pass.
    for (int i = 0; i < kVaults; ++i) {
      const std::string kid = "vk" + std::to_string(i);
      envelopes.push_back(std::move(tev_crypto_jweb::JweB::from_text(fx::oaep_envelope(
                                        rsa, "ks1", true, fx::as_bytes(fx::symmetric_jwk(kid, fx::random_bytes(32))))))
                              .value());
      vault_ids.emplace_back("vault" + std::to_string(i));
    }
  }
  // Wraps the raw muk bytes in a JWK with the id "mp", the one the keyset names in encryptedBy,
  // and builds the Muk from it. The benchmarks call it before their loops, so this is not timed.
  tev_crypto_muk::Muk make_muk() const {
    return std::move(tev_crypto_muk::Muk::new_from_jwk(
                         std::move(tev_jose::jwk::symmetric::Jwk::from_text(fx::symmetric_jwk("mp", muk))).value()))
        .value();
  }
  std::vector<EncryptedVaultKey> pairs() const {
    std::vector<EncryptedVaultKey> out;
    for (int i = 0; i < kVaults; ++i) out.push_back({envelopes[i], vault_ids[i]});
    return out;
  }
};

// One fixture for the whole run, built on first use because it generates an RSA key. Sharing it
// means that the own code and OpenSSL unwrap the very same ciphertexts.
const Fixture& fixture() {
  static const Fixture f;
  return f;
}

void BM_UnlockOneKeysetFiftyVaults(benchmark::State& state) {
  const Fixture& f = fixture();
  const auto pairs = f.pairs();
  const tev_crypto_muk::Muk muk = f.make_muk();
  for (auto _ : state) {
    auto unlocked = Keychain::unlock_with_muk(muk, f.keysets, pairs);
    // An unlock can succeed and still list vaults it could not open. Both are checked, since an
    // unlock that gave up on some vaults would measure less work than the fifty unwraps.
    if (!unlocked.has_value() || !unlocked->failed_vaults.empty()) state.SkipWithError("unlock failed");
    benchmark::DoNotOptimize(unlocked);
  }
}
BENCHMARK(BM_UnlockOneKeysetFiftyVaults)->Unit(benchmark::kMillisecond);

void BM_UnlockOneKeysetNoVaults(benchmark::State& state) {
  const Fixture& f = fixture();
  const tev_crypto_muk::Muk muk = f.make_muk();
  for (auto _ : state) {
    // Without the pairs argument only the keyset is opened. The time missing here against
    // BM_UnlockOneKeysetFiftyVaults is what the vault keys cost.
    auto unlocked = Keychain::unlock_with_muk(muk, f.keysets);
    benchmark::DoNotOptimize(unlocked);
  }
}
BENCHMARK(BM_UnlockOneKeysetNoVaults)->Unit(benchmark::kMillisecond);

void BM_Rsa50Unwraps(benchmark::State& state) {
  const Fixture& f = fixture();
  // The key pair is made once, outside the loop, so that only decryption is timed;
  // BM_RsaKeyPairFromJwk measures this step by itself.
  auto pair = tev_crypto_rsa::RsaKeyPair::from_jwk(std::move(tev_jose_keys::rsa::JwkRsa::from_text(f.private_jwk)).value());
  for (auto _ : state) {
    // One iteration covers all fifty envelopes, so its time compares directly with one full
    // unlock.
    for (const auto& e : f.envelopes) {
      auto plain = pair->decrypt(e);
      benchmark::DoNotOptimize(plain);
    }
  }
}
BENCHMARK(BM_Rsa50Unwraps)->Unit(benchmark::kMillisecond);

void BM_Rsa50UnwrapsOpenssl(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    for (const auto& e : f.envelopes) benchmark::DoNotOptimize(f.rsa.oaep_decrypt(*e.data, true));
  }
}
BENCHMARK(BM_Rsa50UnwrapsOpenssl)->Unit(benchmark::kMillisecond);

// The unlock and OpenSSL's 50 unwraps in alternation, for their ratio.
void BM_UnlockInterleavedWithOpenssl(benchmark::State& state) {
  const Fixture& f = fixture();
  const auto pairs = f.pairs();
  const tev_crypto_muk::Muk muk = f.make_muk();
  // Lives outside the loop to gather the timings of all iterations; report() reads them once at
  // the end. The label given there belongs to the second lambda, the OpenSSL side.
  tev_bench::PairedTimings timings;
  for (auto _ : state) {
    timings.measure(
        1,
        [&] {
          auto unlocked = Keychain::unlock_with_muk(muk, f.keysets, pairs);
          if (!unlocked.has_value() || !unlocked->failed_vaults.empty()) state.SkipWithError("unlock failed");
          benchmark::DoNotOptimize(unlocked);
        },
        [&] {
          for (const auto& e : f.envelopes) benchmark::DoNotOptimize(f.rsa.oaep_decrypt(*e.data, true));
        });
  }
  timings.report(state, "openssl_unwraps");
}
BENCHMARK(BM_UnlockInterleavedWithOpenssl)->Unit(benchmark::kMillisecond);

void BM_RsaKeyPairFromJwk(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    // from_jwk takes the parsed key by move, so every iteration parses the text anew and the time
    // covers parsing as well as construction.
    auto jwk = tev_jose_keys::rsa::JwkRsa::from_text(f.private_jwk);
    auto pair = tev_crypto_rsa::RsaKeyPair::from_jwk(std::move(jwk).value());
    benchmark::DoNotOptimize(pair);
  }
}
BENCHMARK(BM_RsaKeyPairFromJwk)->Unit(benchmark::kMillisecond);

}  // namespace
