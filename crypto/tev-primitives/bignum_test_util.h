// Test helpers shared by the big-number and RSA tests: OpenSSL BIGNUM as the
// oracle, conversions between limbs/bytes and BIGNUM, and the RSA fixtures.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_BIGNUM_TEST_UTIL_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_BIGNUM_TEST_UTIL_H_

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "crypto/tev-primitives/bignum_limbs.h"
#include "crypto/tev-primitives/der_testing.h"

namespace tev_primitives::testing {

// Stateless deleter, so a Bn is as small as a raw pointer. unique_ptr skips it for null, so
// wrapping the result of a failed OpenSSL call is harmless.
struct BnFree {
  void operator()(BIGNUM* b) const { BN_free(b); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;
struct BnCtxFree {
  void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using BnCtx = std::unique_ptr<BN_CTX, BnCtxFree>;
struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;

inline Bn new_bn() { return Bn(BN_new()); }

// Goes through big-endian bytes, 8 per limb, so nothing here depends on how BIGNUM stores its
// words. The width is lost on the way: limbs {1, 0} become sixteen bytes ending in 01 and then
// plain 1, which is why limbs_from_bn has to be told the width.
inline Bn bn_from_limbs(std::span<const limb::Limb> limbs) {
  std::vector<std::uint8_t> be(limbs.size() * 8);
  limb::big_endian_from_limbs(limbs, be);
  return Bn(BN_bin2bn(be.data(), static_cast<int>(be.size()), nullptr));
}

inline Bn bn_from_bytes(std::span<const std::uint8_t> be) {
  return Bn(BN_bin2bn(be.data(), static_cast<int>(be.size()), nullptr));
}

inline std::vector<limb::Limb> limbs_from_bn(const BIGNUM* b, std::size_t width) {
  std::vector<std::uint8_t> be(width * 8);
  // BN_bn2binpad pads on the left with zeros and fails when the value does not fit. With width 1,
  // 2^64 needs nine bytes against eight and aborts, so a test never compares against a truncated
  // value; with width 2 it gives {0, 1}.
  if (BN_bn2binpad(b, be.data(), static_cast<int>(be.size())) < 0) std::abort();
  std::vector<limb::Limb> out(width);
  limb::limbs_from_big_endian(be, out);
  return out;
}

// Minimal form without leading zeros; zero has no bytes at all and gives an empty vector, the form
// der_integer takes for zero.
inline std::vector<std::uint8_t> bytes_from_bn(const BIGNUM* b) {
  std::vector<std::uint8_t> be(static_cast<std::size_t>(BN_num_bytes(b)));
  BN_bn2bin(b, be.data());
  return be;
}

// Fixed-length form for comparison with outputs of a set size: 5 with len 4 gives 00 00 00 05. A
// value longer than len aborts.
inline std::vector<std::uint8_t> bytes_from_bn_padded(const BIGNUM* b, std::size_t len) {
  std::vector<std::uint8_t> be(len);
  if (BN_bn2binpad(b, be.data(), static_cast<int>(len)) < 0) std::abort();
  return be;
}

// A random odd modulus of exactly `bits` bits.
inline Bn random_odd_modulus(int bits) {
  Bn m = new_bn();
  // TOP_ONE forces only the highest bit, which fixes the length while leaving the bit below it
  // random: bits = 8 gives odd values from 129 to 255.
  BN_rand(m.get(), bits, BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ODD);
  return m;
}

// A random value in [0, m).
inline Bn random_below(const BIGNUM* m) {
  Bn r = new_bn();
  // m must be positive, since an empty range has no value to draw.
  BN_rand_range(r.get(), m);
  return r;
}

inline std::vector<std::uint8_t> random_bytes(std::size_t n) {
  std::vector<std::uint8_t> out(n);
  // An empty vector may have a null data pointer, so the generator is not called for zero bytes.
  if (n != 0) RAND_bytes(out.data(), static_cast<int>(n));
  return out;
}

// The environment variable wins over the path built in at compile time, and the current directory
// is the last resort. A variable that is set but empty still counts as set.
inline std::string source_dir() {
  const char* dir = std::getenv("TEV_SOURCE_DIR");
#ifdef TEV_SOURCE_DIR
  if (dir == nullptr) dir = TEV_SOURCE_DIR;
#endif
  return dir == nullptr ? std::string(".") : std::string(dir);
}

inline std::vector<std::uint8_t> read_testdata(const std::string& name) {
  std::ifstream in(source_dir() + "/crypto/tev-primitives/testdata/" + name, std::ios::binary);
  // Binary mode keeps DER bytes untranslated, and the default-constructed iterator marks end of
  // stream. A file that cannot be opened reads as an empty vector, not as an error.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

using der_testing::from_hex;

// An RSA key of the fixtures, as OpenSSL sees it.
inline Pkey load_private_key_der(const std::vector<std::uint8_t>& der) {
  // d2i_AutoPrivateKey advances the pointer it is given, so it gets a local copy. It returns null
  // for input it cannot parse, and the Pkey is then empty.
  const unsigned char* p = der.data();
  return Pkey(d2i_AutoPrivateKey(nullptr, &p, static_cast<long>(der.size())));
}

inline std::vector<std::uint8_t> rsa_param(const EVP_PKEY* key, const char* name) {
  // Starting from null makes OpenSSL allocate the BIGNUM, which the caller must free; hence the Bn
  // below. A parameter the key does not have, such as the private exponent of a public key,
  // aborts.
  BIGNUM* b = nullptr;
  if (EVP_PKEY_get_bn_param(key, name, &b) != 1) std::abort();
  Bn owned(b);
  return bytes_from_bn(b);
}

// Big-endian components of a key, owned.
struct OwnedComponents {
  std::vector<std::uint8_t> n, e, d, p, q, dp, dq, qinv;
};

inline OwnedComponents rsa_components(const EVP_PKEY* key) {
  // Initialization is positional and all the fields have one type, so this order must match the
  // declaration; a swapped pair would still compile.
  return OwnedComponents{rsa_param(key, OSSL_PKEY_PARAM_RSA_N),
                         rsa_param(key, OSSL_PKEY_PARAM_RSA_E),
                         rsa_param(key, OSSL_PKEY_PARAM_RSA_D),
                         rsa_param(key, OSSL_PKEY_PARAM_RSA_FACTOR1),
                         rsa_param(key, OSSL_PKEY_PARAM_RSA_FACTOR2),
                         rsa_param(key, OSSL_PKEY_PARAM_RSA_EXPONENT1),
                         rsa_param(key, OSSL_PKEY_PARAM_RSA_EXPONENT2),
                         rsa_param(key, OSSL_PKEY_PARAM_RSA_COEFFICIENT1)};
}

// A non-negative INTEGER from a minimal big-endian magnitude (empty: zero).
inline std::vector<std::uint8_t> der_integer(const std::vector<std::uint8_t>& magnitude) {
  std::vector<std::uint8_t> v;
  // DER integers are signed, so a magnitude with its top bit set needs a zero byte in front to
  // stay positive: 80 becomes 02 02 00 80, while 7F stays 02 01 7F. Empty becomes 02 01 00.
  if (magnitude.empty() || (magnitude[0] & 0x80) != 0) v.push_back(0x00);
  v.insert(v.end(), magnitude.begin(), magnitude.end());
  return der_testing::tlv(0x02, v);
}

// RSAPrivateKey DER with the given version and fields (and optional extra
// trailing content inside the SEQUENCE).
inline std::vector<std::uint8_t> rsa_private_key_der(const OwnedComponents& c, std::uint8_t version = 0,
                                                     const std::vector<std::uint8_t>& extra = {}) {
  std::vector<std::uint8_t> version_magnitude;
  if (version != 0) version_magnitude.push_back(version);
  // extra is inserted as given, so it must already be encoded if the result is to parse; the
  // length of the SEQUENCE covers it.
  return der_testing::tlv(0x30, der_testing::cat({der_integer(version_magnitude), der_integer(c.n), der_integer(c.e),
                               der_integer(c.d), der_integer(c.p), der_integer(c.q),
                               der_integer(c.dp), der_integer(c.dq), der_integer(c.qinv), extra}));
}

// PKCS#8 version 0 around an RSAPrivateKey.
inline std::vector<std::uint8_t> rsa_pkcs8(const std::vector<std::uint8_t>& rsa_private_key) {
  const std::vector<std::uint8_t> alg = {0x30, 0x0D, 0x06, 0x09, 0x2A, 0x86, 0x48, 0x86,
                                         0xF7, 0x0D, 0x01, 0x01, 0x01, 0x05, 0x00};
  // The inner key is wrapped as opaque bytes in an OCTET STRING, so a deliberately malformed
  // RSAPrivateKey still sits in a well-formed outer structure.
  return der_testing::tlv(0x30, der_testing::cat({der_integer({}), alg, der_testing::tlv(0x04, rsa_private_key)}));
}

inline const EVP_MD* oaep_md(bool sha1) { return sha1 ? EVP_sha1() : EVP_sha256(); }

inline PkeyCtx oaep_ctx(EVP_PKEY* key, bool sha1, bool encrypt) {
  PkeyCtx ctx(EVP_PKEY_CTX_new(key, nullptr));
  // The order matters: padding and digests are settings of the operation chosen by the init call,
  // and the OAEP digests are accepted only once OAEP padding is set.
  if ((encrypt ? EVP_PKEY_encrypt_init(ctx.get()) : EVP_PKEY_decrypt_init(ctx.get())) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) != 1 ||
      EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), oaep_md(sha1)) != 1 ||
      EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), oaep_md(sha1)) != 1) {
    std::abort();
  }
  return ctx;
}

// OpenSSL's OAEP encryption (empty label); empty result on failure.
inline std::vector<std::uint8_t> openssl_oaep_encrypt(EVP_PKEY* key, bool sha1,
                                                      std::span<const std::uint8_t> msg) {
  PkeyCtx ctx = oaep_ctx(key, sha1, true);
  std::size_t len = 0;
  // The null output only asks for the buffer size; the second call encrypts. A message over the
  // limit, 190 bytes for a 2048-bit key with SHA-256, gives the empty result, which no successful
  // encryption can produce.
  if (EVP_PKEY_encrypt(ctx.get(), nullptr, &len, msg.data(), msg.size()) != 1) return {};
  std::vector<std::uint8_t> out(len);
  if (EVP_PKEY_encrypt(ctx.get(), out.data(), &len, msg.data(), msg.size()) != 1) return {};
  out.resize(len);
  return out;
}

// OpenSSL's OAEP decryption; nullopt-like flag through `ok`.
inline std::vector<std::uint8_t> openssl_oaep_decrypt(EVP_PKEY* key, bool sha1,
                                                      std::span<const std::uint8_t> ct, bool* ok) {
  PkeyCtx ctx = oaep_ctx(key, sha1, false);
  std::size_t len = 0;
  *ok = false;
  if (EVP_PKEY_decrypt(ctx.get(), nullptr, &len, ct.data(), ct.size()) != 1) return {};
  std::vector<std::uint8_t> out(len);
  if (EVP_PKEY_decrypt(ctx.get(), out.data(), &len, ct.data(), ct.size()) != 1) return {};
  // The size query gives an upper bound, 256 for a 2048-bit key, and the second call sets len to
  // the real message length. An empty message is valid, so only ok tells it from a failure.
  out.resize(len);
  *ok = true;
  return out;
}

// c^d mod n by OpenSSL (no padding), k bytes.
inline std::vector<std::uint8_t> openssl_raw_private(EVP_PKEY* key, std::span<const std::uint8_t> c) {
  PkeyCtx ctx(EVP_PKEY_CTX_new(key, nullptr));
  if (EVP_PKEY_decrypt_init(ctx.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_NO_PADDING) != 1) {
    std::abort();
  }
  std::size_t len = 0;
  // A c that is longer than the modulus or not below it is an error to OpenSSL and aborts, so
  // callers must pass a reduced value. Leading zeros of the result are kept.
  if (EVP_PKEY_decrypt(ctx.get(), nullptr, &len, c.data(), c.size()) != 1) std::abort();
  std::vector<std::uint8_t> out(len);
  if (EVP_PKEY_decrypt(ctx.get(), out.data(), &len, c.data(), c.size()) != 1) std::abort();
  out.resize(len);
  return out;
}

}  // namespace tev_primitives::testing

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_BIGNUM_TEST_UTIL_H_
