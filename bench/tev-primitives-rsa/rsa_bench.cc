// The own big-number and RSA code against OpenSSL in the same run:
// secret-exponent modular exponentiation (1024 and 2048 bits) against
// BN_mod_exp_mont_consttime, and RSA-OAEP-SHA-256 decryption and encryption
// with 2048- and 4096-bit keys against EVP_PKEY_decrypt / EVP_PKEY_encrypt;
// the decryption also interleaved with OpenSSL's, batch by batch.
#include <benchmark/benchmark.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/paired_timings.h"
#include "crypto/tev-primitives/bignum.h"
#include "crypto/tev-primitives/rsa_key_pair.h"

namespace {

using namespace tev_primitives;
namespace bigint = tev_primitives::arithmetic::bigint;
using Bytes = std::vector<std::uint8_t>;

// Times modular exponentiation and RSA-OAEP in both libraries on like inputs. The exponentiation
// benchmarks draw a random prime modulus, base and exponent per fixture, so the two sides share a
// size but not the numbers. The RSA benchmarks read a stored key of the requested size and give it
// to both libraries; for decryption, OpenSSL makes one ciphertext that both then decrypt. Parsing,
// context setup and that first encryption stay outside the timed loops, and OpenSSL objects are
// freed by the fixtures or at the end of each benchmark.
Bytes bn_bytes(const BIGNUM* b, std::size_t len) {
  Bytes out(len);
  BN_bn2binpad(b, out.data(), static_cast<int>(len));
  return out;
}

struct ExpFixture {
  BIGNUM* m = BN_new();
  BIGNUM* base = BN_new();
  BIGNUM* e = BN_new();
  explicit ExpFixture(int bits) {
    // Draws a prime of exactly the given width, and not a safe prime, which would take far longer
    // to find. The search is repeated whenever a fixture is built, but never inside a timed loop.
    BN_generate_prime_ex(m, bits, 0, nullptr, nullptr, nullptr);
    BN_rand_range(base, m);
    BN_rand_range(e, m);
    BN_set_bit(e, 0);
  }
  ~ExpFixture() {
    BN_free(m);
    BN_free(base);
    BN_free(e);
  }
};

void BM_ModExpConstTime_Ours(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(0));
  ExpFixture f(bits);
  // Both widths are whole bytes: 2048 bits give 256. Modulus, exponent and base are all padded to
  // this length.
  const std::size_t len = static_cast<std::size_t>(bits) / 8;
  auto p = bigint::Modulus<bigint::P>::from_be_bytes_with_bit_length(bn_bytes(f.m, len));
  auto e = bigint::PrivateExponent<bigint::P>::from_be_bytes_padded(bn_bytes(f.e, len), p->first);
  auto b = bigint::BoxedLimbs<bigint::P>::from_be_bytes_padded_less_than(bn_bytes(f.base, len), p->first);
  // Converted once here, so the loop measures the exponentiation and the clone of its base, not
  // the conversion.
  const bigint::Elem<bigint::P, bigint::R> base_r =
      bigint::elem_to_montgomery(bigint::Elem<bigint::P, bigint::Unencoded>(std::move(b).value()), p->first);
  for (auto _ : state) {
    auto r = bigint::elem_exp_consttime(base_r.clone(), *e, p->first);
    benchmark::DoNotOptimize(r);
  }
}

void BM_ModExpConstTime_OpenSsl(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(0));
  ExpFixture f(bits);
  BN_CTX* ctx = BN_CTX_new();
  BN_MONT_CTX* mont = BN_MONT_CTX_new();
  // Precomputes the values tied to this modulus; the context is valid for f.m alone.
  BN_MONT_CTX_set(mont, f.m, ctx);
  BIGNUM* r = BN_new();
  for (auto _ : state) {
    BN_mod_exp_mont_consttime(r, f.base, f.e, f.m, ctx, mont);
    benchmark::DoNotOptimize(r);
  }
  BN_free(r);
  BN_MONT_CTX_free(mont);
  BN_CTX_free(ctx);
}

// For 2048 this opens rsa_2048.pk8.der under the source tree named by TEV_SOURCE_DIR. A file that
// cannot be opened gives an empty vector, not an exception.
Bytes read_key(int bits) {
  std::ifstream in(std::string(TEV_SOURCE_DIR) + "/crypto/tev-primitives/testdata/rsa_" +
                       std::to_string(bits) + ".pk8.der",
                   std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

EVP_PKEY* openssl_key(const Bytes& der) {
  // d2i moves the pointer it is given past the bytes it has read, so it gets a local copy. The
  // caller owns the returned key.
  const unsigned char* p = der.data();
  return d2i_AutoPrivateKey(nullptr, &p, static_cast<long>(der.size()));
}

EVP_PKEY_CTX* oaep_ctx(EVP_PKEY* key, bool encrypt) {
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
  if (encrypt) {
    EVP_PKEY_encrypt_init(ctx);
  } else {
    EVP_PKEY_decrypt_init(ctx);
  }
  // The order matters: the operation must be initialised before padding is set, and the OAEP
  // digest is accepted only once the padding is OAEP. Both digests are set to SHA-256 because
  // OpenSSL would otherwise use SHA-1, and the two libraries could not read each other's
  // ciphertexts.
  EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_OAEP_PADDING);
  EVP_PKEY_CTX_set_rsa_oaep_md(ctx, EVP_sha256());
  EVP_PKEY_CTX_set_rsa_mgf1_md(ctx, EVP_sha256());
  return ctx;
}

Bytes openssl_encrypt(EVP_PKEY_CTX* ctx, const Bytes& msg) {
  std::size_t len = 0;
  // With no output buffer this call only reports the size needed, 256 bytes for a 2048-bit key.
  // The second call reads len as capacity and writes back the actual length.
  EVP_PKEY_encrypt(ctx, nullptr, &len, msg.data(), msg.size());
  Bytes out(len);
  EVP_PKEY_encrypt(ctx, out.data(), &len, msg.data(), msg.size());
  out.resize(len);
  return out;
}

const Bytes kMessage(32, 0x5A);  // a wrapped 256-bit key

// A key held by both libraries and a ciphertext of kMessage under it; the
// two decryptions write their check into the benchmark's state.
struct DecryptionFixture {
  // Members are initialised in the order they are declared, and each step uses earlier ones: the
  // key bytes, both parsed keys, the two contexts, the ciphertext, then a buffer of its size.
  // Reordering the declarations below would read members before they are set.
  explicit DecryptionFixture(int bits)
      : der(read_key(bits)),
        ours(rsa::keypair::RsaKeyPair::from_pkcs8(der)),
        key(openssl_key(der)),
        enc(oaep_ctx(key, true)),
        dec(oaep_ctx(key, false)),
        ct(openssl_encrypt(enc, kMessage)),
        out(ct.size()) {}
  ~DecryptionFixture() {
    EVP_PKEY_CTX_free(dec);
    EVP_PKEY_CTX_free(enc);
    EVP_PKEY_free(key);
  }
  // The raw OpenSSL pointers have one owner; a copy would free them twice.
  DecryptionFixture(const DecryptionFixture&) = delete;
  DecryptionFixture& operator=(const DecryptionFixture&) = delete;

  void decrypt_ours(benchmark::State& state) {
    // Dereferences the parse result, so callers must check ours beforehand.
    auto pt = ours->decrypt_oaep_bytes_less_safe(rsa::RSA_OAEP_2048_8192_SHA256, ct);
    if (!pt) state.SkipWithError("decrypt");
    benchmark::DoNotOptimize(pt);
  }
  void decrypt_openssl(benchmark::State& state) {
    // Reset for each call because OpenSSL overwrites it with the plaintext length: 256 goes in for
    // a 2048-bit key and 32 comes out.
    std::size_t len = out.size();
    if (EVP_PKEY_decrypt(dec, out.data(), &len, ct.data(), ct.size()) != 1) state.SkipWithError("decrypt");
    benchmark::DoNotOptimize(out);
  }

  const Bytes der;
  decltype(rsa::keypair::RsaKeyPair::from_pkcs8(der)) ours;
  EVP_PKEY* key;
  EVP_PKEY_CTX* enc;
  EVP_PKEY_CTX* dec;
  const Bytes ct;
  Bytes out;
};

void BM_RsaOaepDecrypt_Ours(benchmark::State& state) {
  DecryptionFixture f(static_cast<int>(state.range(0)));
  // Tested once ahead of the loop, which keeps the check out of the timing.
  if (!f.ours) {
    state.SkipWithError("key");
    return;
  }
  for (auto _ : state) f.decrypt_ours(state);
}

void BM_RsaOaepDecrypt_OpenSsl(benchmark::State& state) {
  DecryptionFixture f(static_cast<int>(state.range(0)));
  for (auto _ : state) f.decrypt_openssl(state);
}

// Ours and OpenSSL alternating in batches of 10 decryptions within one
// iteration, so that both see the same processor clock: the counters are the
// per-batch times and the min / median / max of the per-batch ratios.
void BM_RsaOaepDecrypt_Interleaved(benchmark::State& state) {
  DecryptionFixture f(static_cast<int>(state.range(0)));
  if (!f.ours) {
    state.SkipWithError("key");
    return;
  }
  tev_bench::PairedTimings timings;
  for (auto _ : state) {
    timings.measure(10, [&] { f.decrypt_ours(state); }, [&] { f.decrypt_openssl(state); });
  }
  timings.report(state, "openssl");
}

void BM_RsaOaepEncrypt_Ours(benchmark::State& state) {
  const Bytes der = read_key(static_cast<int>(state.range(0)));
  auto kp = rsa::keypair::RsaKeyPair::from_pkcs8(der);
  if (!kp) {
    state.SkipWithError("key");
    return;
  }
  // Encryption needs only the public half, cloned out of the key pair.
  const rsa::public_key::Key key = kp->public_key().clone();
  rand::SystemRandom rng;
  for (auto _ : state) {
    // OAEP mixes fresh random bytes into each encryption, so drawing them is part of the measured
    // cost.
    auto ct = key.encrypt_oaep_bytes_less_safe(rsa::RSA_OAEP_2048_8192_SHA256, kMessage, rng);
    benchmark::DoNotOptimize(ct);
  }
}

void BM_RsaOaepEncrypt_OpenSsl(benchmark::State& state) {
  const Bytes der = read_key(static_cast<int>(state.range(0)));
  EVP_PKEY* key = openssl_key(der);
  // One initialised context serves all iterations.
  EVP_PKEY_CTX* enc = oaep_ctx(key, true);
  Bytes out(EVP_PKEY_get_size(key));
  for (auto _ : state) {
    std::size_t len = out.size();
    EVP_PKEY_encrypt(enc, out.data(), &len, kMessage.data(), kMessage.size());
    benchmark::DoNotOptimize(out);
  }
  EVP_PKEY_CTX_free(enc);
  EVP_PKEY_free(key);
}

BENCHMARK(BM_ModExpConstTime_Ours)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModExpConstTime_OpenSsl)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RsaOaepDecrypt_Ours)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RsaOaepDecrypt_OpenSsl)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);
// Milliseconds, as one iteration holds ten decryptions from each library.
BENCHMARK(BM_RsaOaepDecrypt_Interleaved)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RsaOaepEncrypt_Ours)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RsaOaepEncrypt_OpenSsl)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);

}  // namespace
