/*
 * Checks key pair construction with keys that OpenSSL generates afresh on each run. generate
 * yields the raw components, jwk_text writes them as JSON, possibly altered, and try_text parses
 * that and calls try_from. The outcome comes back as one string, "ok" or the error, with a "json:
 * " prefix when parsing failed before try_from was reached. The padding functions are also tested
 * directly.
 */
#include "crypto/tev-crypto-ec/ecdsa_key_pair.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-log/loggable.h"

namespace tev_crypto_ec {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Big-endian components, kept as vectors so that tests can give them wrong lengths.
struct P256 {
  Bytes d, x, y;
};

// A P-256 key made by OpenSSL.
P256 generate() {
  EVP_PKEY* pkey = EVP_EC_gen("P-256");
  EXPECT_NE(pkey, nullptr);
  BIGNUM* d = nullptr;
  EXPECT_EQ(EVP_PKEY_get_bn_param(pkey, OSSL_PKEY_PARAM_PRIV_KEY, &d), 1);
  // An uncompressed point is 0x04, then x at indexes 1 to 32 and y at 33 to 64.
  Bytes point(65);
  std::size_t len = 0;
  EXPECT_EQ(EVP_PKEY_get_octet_string_param(pkey, OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size(), &len), 1);
  P256 k;
  k.d.resize(32);
  // Padding to 32 bytes keeps leading zeros. BN_bn2bin would drop them and return a shorter scalar
  // for about one key in 256.
  BN_bn2binpad(d, k.d.data(), 32);
  k.x.assign(point.begin() + 1, point.begin() + 33);
  k.y.assign(point.begin() + 33, point.end());
  BN_clear_free(d);
  EVP_PKEY_free(pkey);
  return k;
}

std::string b64(const Bytes& b) { return tev_encoding::base64url(b); }

// `extra` is inserted as it is just before the closing brace, so it must start with its own comma.
std::string jwk_text(const P256& k, std::string_view kty = "EC", std::string_view crv = "P-256",
                     std::string_view extra = "", bool with_y = true) {
  std::string s = R"({"kty":")" + std::string(kty) + R"(","kid":"sig1","crv":")" + std::string(crv) + R"(","x":")" +
                  b64(k.x) + '"';
  if (with_y) s += R"(,"y":")" + b64(k.y) + '"';
  s += R"(,"d":")" + b64(k.d) + '"';
  s += extra;
  return s + "}";
}

std::string try_text(const std::string& text) {
  auto jwk = tev_jose_keys::ec::JwkEc::from_text(text);
  if (!jwk.has_value()) return "json: " + jwk.error().message();
  auto pair = EcdsaKeyPair::try_from(std::move(jwk).value());
  return pair.has_value() ? "ok" : tev_log::to_log_string(pair.error());
}

// Takes the vector by value, so the caller's key stays intact for the other cases.
Bytes with(Bytes b, std::size_t i, std::uint8_t v) {
  b[i] = v;
  return b;
}

TEST(EcdsaKeyPair, BuildsFromAnOpensslKeyAndKeepsItsPoint) {
  const P256 k = generate();
  auto jwk = tev_jose_keys::ec::JwkEc::from_text(jwk_text(k));
  ASSERT_TRUE(jwk.has_value());
  auto pair = EcdsaKeyPair::try_from(std::move(jwk).value());
  ASSERT_TRUE(pair.has_value()) << tev_log::to_log_string(pair.error());
  EXPECT_EQ(pair->key_id(), "sig1");
  EXPECT_EQ(pair->public_point()[0], 0x04);
  EXPECT_EQ(Bytes(pair->public_point().begin() + 1, pair->public_point().begin() + 33), k.x);
  // Runs the check again on the finished pair, which shows that the JWK was moved into it whole.
  EXPECT_TRUE(pair->validate_public_key().has_value());
}

TEST(EcdsaKeyPair, RefusalTable) {
  const P256 k = generate();
  const P256 other = generate();
  // The group order itself is the smallest scalar that is too large, so it tests the exact upper
  // bound.
  const Bytes order = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                       0xBC, 0xE6, 0xFA, 0xAD, 0xA7, 0x17, 0x9E, 0x84, 0xF3, 0xB9, 0xCA, 0xC2, 0xFC, 0x63, 0x25, 0x51};
  // The same number written in 33 bytes. It is refused for its length, although the extra byte is
  // only a leading zero.
  Bytes padded_x = k.x;
  padded_x.insert(padded_x.begin(), 0);
  Bytes padded_d = k.d;
  padded_d.insert(padded_d.begin(), 0);
  struct Case {
    std::string text;
    const char* result;
  };
  // The refusals of components start from the working key k and change one thing, so the refusal
  // can be traced to it. The point of `other` is on the curve but belongs to a different scalar,
  // which separates the mismatch case from the one with a flipped bit in y.
  const Case cases[] = {
      {jwk_text(k), "ok"},
      {jwk_text(k, "EC", "P-256", R"(,"key_ops":["verify","sign"])"), "ok"},
      {jwk_text(k, "EC", "P-256", R"(,"key_ops":["verify"])"), "KeyOperationNotAllowed(Sign)"},
      {jwk_text(k, "EC", "P-256", R"(,"key_ops":[])"), "KeyOperationNotAllowed(Sign)"},
      {jwk_text(k, "EC", "P-256", "", false), "BadEcKeyFields"},
      // kty is looked at before the curve and the components.
      {jwk_text(P256{{1}, {1}, {1}}, "RSA", "X25519"), "WrongKeyType(EC)"},
      {jwk_text(k, "EC", "X25519"), "WrongKeyCurve(P256)"},
      {jwk_text(P256{k.d, padded_x, k.y}), "BadEcKeyFields"},
      {jwk_text(P256{k.d, k.x, [&] { Bytes y = k.y; y.insert(y.begin(), 0); return y; }()}), "BadEcKeyFields"},
      {jwk_text(P256{padded_d, k.x, k.y}), "BadEcKeyFields"},
      {jwk_text(P256{order, k.x, k.y}), "BadEcKeyFields"},
      {jwk_text(P256{Bytes(32, 0), k.x, k.y}), "BadEcKeyFields"},
      {jwk_text(P256{k.d, other.x, other.y}), "BadEcKeyFields"},
      // Not on the curve.
      {jwk_text(P256{k.d, k.x, with(k.y, 31, k.y[31] ^ 1)}), "BadEcKeyFields"},
      {R"({"kid":"s","crv":"P-256","x":"AQ"})", "json: missing field `kty`"},
      {R"({"kty":"EC","kid":"s","crv":"P-256"})", "json: missing field `x`"},
  };
  for (const Case& c : cases) EXPECT_EQ(try_text(c.text), c.result) << c.text;
}

TEST(EcdsaKeyPair, ShortCoordinatesAreLeftPadded) {
  // A key whose x begins with a zero byte, written without it.
  P256 k = generate();
  // About one key in 256 has an x that starts with zero, so 5000 attempts miss with a chance of
  // only a few in a billion. The assertion below reports that case.
  for (int i = 0; i < 5000 && k.x[0] != 0; ++i) k = generate();
  ASSERT_EQ(k.x[0], 0);
  P256 short_x = k;
  // Leaves 31 bytes or fewer significant ones in x; unless they are aligned to the right again,
  // the point would differ from d times the base point.
  short_x.x.erase(short_x.x.begin());
  EXPECT_EQ(try_text(jwk_text(short_x)), "ok");
}

TEST(P256Processing, PadsAndBoundsTheInputs) {
  // These inputs are no point on the curve and still succeed, because this function only arranges
  // bytes. x lands at 1 + 31 = 32 and y at 33 + 30 = 63.
  auto point = process_p256_public_key(Bytes{1}, Bytes{2, 3});
  ASSERT_TRUE(point.has_value());
  EXPECT_EQ((*point)[0], 4);
  EXPECT_EQ((*point)[32], 1);
  EXPECT_EQ((*point)[63], 2);
  EXPECT_EQ((*point)[64], 3);
  // 33 is the first length refused. The other coordinate is empty, which is accepted, so the
  // refusal comes from the long one.
  EXPECT_FALSE(process_p256_public_key(Bytes(33, 1), Bytes{}).has_value());
  EXPECT_FALSE(process_p256_public_key(Bytes{}, Bytes(33, 1)).has_value());
  auto d = process_p256_private_key(Bytes{9});
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->size(), 32u);
  // A single byte ends up in the last of the 32 places, which keeps its value as a big-endian
  // number.
  EXPECT_EQ((*d)[31], 9);
  EXPECT_FALSE(process_p256_private_key(Bytes(33, 1)).has_value());
}

}  // namespace
}  // namespace tev_crypto_ec
