/*
 * Checks which moduli and exponents a public key accepts, and that its arithmetic and OAEP
 * encryption agree with OpenSSL. The bounds tests use random odd moduli of an exact bit length,
 * since a public key can be built without knowing any factors. The encryption tests need a full
 * private key, so that OpenSSL can decrypt what was encrypted here.
 */
#include "crypto/tev-primitives/rsa_public_key.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "crypto/tev-primitives/bignum_test_util.h"
#include "crypto/tev-primitives/rsa_key_pair.h"

namespace tev_primitives::rsa::public_key {
namespace {

using namespace tev_primitives::testing;
using Reason = KeyRejected::Reason;
using Bytes = std::vector<std::uint8_t>;

const Bytes kE65537 = {0x01, 0x00, 0x01};

// Odd by construction, so a refusal in the size tables is not caused by parity.
Bytes modulus_of_bits(int bits) { return bytes_from_bn(random_odd_modulus(bits).get()); }

// nullopt stands for an accepted key, which lets a table mix accepted and refused inputs.
std::optional<Reason> rejection(const Bytes& n, const Bytes& e, const Bounds& bounds) {
  auto key = Key::from_modulus_and_exponent(n, e, bounds);
  if (key) return std::nullopt;
  return key.error().reason();
}

TEST(PublicKeyBounds, ModulusSizesForOaep) {
  const struct {
    int bits;
    std::optional<Reason> expected;
  } cases[] = {
      {2040, Reason::kTooSmall},  // 255 bytes
      {2041, std::nullopt},       // 256 bytes: the minimum compares bytes * 8
      {2048, std::nullopt},
      {4096, std::nullopt},
      {8192, std::nullopt},
      {8193, Reason::kTooLarge},  // 1025 bytes: refused by the modulus itself
      {1024, Reason::kTooSmall},
      {190, Reason::kUnexpectedError},  // 24 bytes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rejection(modulus_of_bits(c.bits), kE65537, RSA_OAEP_2048_8192_SHA256), c.expected)
        << c.bits;
  }
}

// The maximum is exact to the bit, so 4097 is refused, while the minimum is rounded up to bytes as
// for encryption, so 2041 is accepted.
TEST(PublicKeyBounds, ModulusSizesForKeyPairs) {
  const keypair::KeyPairBounds bounds;
  EXPECT_EQ(rejection(modulus_of_bits(4096), kE65537, bounds), std::nullopt);
  EXPECT_EQ(rejection(modulus_of_bits(4097), kE65537, bounds), Reason::kTooLarge);
  EXPECT_EQ(rejection(modulus_of_bits(2041), kE65537, bounds), std::nullopt);
  EXPECT_EQ(rejection(modulus_of_bits(2040), kE65537, bounds), Reason::kTooSmall);
}

// These faults are found while the modulus is parsed, before any bound is looked at, and their
// reasons must reach the caller unchanged.
TEST(PublicKeyBounds, ModulusReasonsPassThrough) {
  Bytes leading_zero = modulus_of_bits(2048);
  leading_zero.insert(leading_zero.begin(), 0);
  Bytes even = modulus_of_bits(2048);
  // Clears the lowest bit of the last, least significant byte and leaves the length as it was.
  even.back() &= 0xFE;
  EXPECT_EQ(rejection({}, kE65537, RSA_OAEP_2048_8192_SHA256), Reason::kUnexpectedError);
  EXPECT_EQ(rejection(leading_zero, kE65537, RSA_OAEP_2048_8192_SHA256), Reason::kInvalidEncoding);
  EXPECT_EQ(rejection(even, kE65537, RSA_OAEP_2048_8192_SHA256), Reason::kInvalidComponent);
}

// Several rows break two rules and so fix the order of the checks: 01 00 00 is 65536, even and
// also below the minimum, and is reported for being even. FF FF is 65535, odd and well formed, and
// fails on the minimum alone.
TEST(PublicKeyBounds, Exponents) {
  const Bytes n = modulus_of_bits(2048);
  const struct {
    Bytes e;
    std::optional<Reason> expected;
  } cases[] = {
      {{0x01, 0x00, 0x01}, std::nullopt},
      {{0x03}, Reason::kTooSmall},
      {{0x01, 0x00, 0x00}, Reason::kInvalidComponent},
      {{0x00, 0x01, 0x00, 0x01}, Reason::kInvalidEncoding},
      {{}, Reason::kInvalidEncoding},
      {{0x01, 0x00, 0x00, 0x00, 0x00, 0x01}, Reason::kTooLarge},
      {{0x00, 0x00, 0x00, 0x00, 0x00, 0x01}, Reason::kTooLarge},  // length first
      {{0x01, 0xFF, 0xFF, 0xFF, 0xFF}, std::nullopt},             // 2^33 - 1
      {{0x02, 0x00, 0x00, 0x00, 0x01}, Reason::kTooLarge},        // 2^33 + 1
      {{0x01, 0x00, 0x03}, std::nullopt},
      {{0xFF, 0xFF}, Reason::kTooSmall},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rejection(n, c.e, RSA_OAEP_2048_8192_SHA256), c.expected)
        << ::testing::PrintToString(c.e);
  }
}

TEST(PublicKey, ExponentiateMatchesOpenSsl) {
  BnCtx ctx(BN_CTX_new());
  // 2041 bits leave a single used bit in the top byte, and 8192 bits fill the 1024-byte output
  // buffer completely.
  for (int bits : {2041, 2048, 3072, 8192}) {
    Bn n = random_odd_modulus(bits);
    // 65537 and 2^33 - 1, the largest exponent accepted.
    for (const Bytes& e : {Bytes{0x01, 0x00, 0x01}, Bytes{0x01, 0xFF, 0xFF, 0xFF, 0xFF}}) {
      auto key = Key::from_modulus_and_exponent(bytes_from_bn(n.get()), e, RSA_OAEP_2048_8192_SHA256);
      ASSERT_TRUE(key);
      EXPECT_EQ(key->n_bits(), static_cast<std::size_t>(bits));
      EXPECT_EQ(key->e_be_bytes(), e);
      const std::size_t k = key->len_bytes();
      Bn m = random_below(n.get());
      std::uint8_t out[PUBLIC_OUTPUT_MAX_LEN] = {};
      // m can be shorter than n, so it is padded to k bytes; the length must match exactly. The
      // expected value is padded in the same way before comparison.
      auto c = key->exponentiate(bytes_from_bn_padded(m.get(), k), out);
      ASSERT_TRUE(c);
      ASSERT_EQ(c->size(), k);
      Bn expected = new_bn();
      BN_mod_exp(expected.get(), m.get(), bn_from_bytes(e).get(), n.get(), ctx.get());
      EXPECT_EQ(Bytes(c->begin(), c->end()), bytes_from_bn_padded(expected.get(), k)) << bits;
    }
  }
}

TEST(PublicKey, ExponentiateRefusals) {
  Bn n = random_odd_modulus(2048);
  const Bytes nb = bytes_from_bn(n.get());
  auto key = Key::from_modulus_and_exponent(nb, kE65537, RSA_OAEP_2048_8192_SHA256);
  ASSERT_TRUE(key);
  std::uint8_t out[PUBLIC_OUTPUT_MAX_LEN] = {};
  // A copy, so that n keeps its value. n is odd, so subtracting 1 clears its lowest bit and the
  // result still has 256 bytes without padding.
  Bn n_minus_1(BN_dup(n.get()));
  BN_sub_word(n_minus_1.get(), 1);
  EXPECT_TRUE(key->exponentiate(bytes_from_bn(n_minus_1.get()), out));
  EXPECT_FALSE(key->exponentiate(nb, out)) << "n itself";
  EXPECT_FALSE(key->exponentiate(Bytes(256, 0), out)) << "zero";
  // The bytes are nonzero and the value is below n, so the length is the one thing wrong with this
  // input.
  EXPECT_FALSE(key->exponentiate(Bytes(255, 1), out)) << "k - 1 bytes";
  EXPECT_FALSE(key->exponentiate(Bytes(257, 0), out)) << "k + 1 bytes";
}

// A key that encrypts for OpenSSL at every size the OAEP variants allow,
// including 8192 bits, with the largest message and one byte more.
TEST(PublicKey, OaepMaximumMessageSizes) {
  rand::SystemRandom rng;
  for (const char* name : {"rsa_2048.pk8.der", "rsa_4096.pk8.der", "rsa_8192.pk8.der"}) {
    Pkey pkey = load_private_key_der(read_testdata(name));
    ASSERT_TRUE(pkey);
    const OwnedComponents c = rsa_components(pkey.get());
    // The 8192-bit key is accepted here under the encryption bounds, although loading it as a key
    // pair is refused as too large.
    auto key = Key::from_modulus_and_exponent(c.n, c.e, RSA_OAEP_2048_8192_SHA256);
    ASSERT_TRUE(key) << name;
    const std::size_t k = c.n.size();
    for (bool sha1 : {false, true}) {
      const OaepEncoding& enc = sha1 ? RSA_OAEP_2048_8192_SHA1_FOR_LEGACY_USE_ONLY : RSA_OAEP_2048_8192_SHA256;
      const std::size_t max = k - 2 * (sha1 ? 20 : 32) - 2;
      // The first index is the digest, SHA-256 then SHA-1, and the second the modulus size. For
      // 8192 bits, 1024 - 2*32 - 2 = 958.
      const std::size_t expected_max[2][3] = {{190, 446, 958}, {214, 470, 982}};
      EXPECT_EQ(max, expected_max[sha1][k == 256 ? 0 : k == 512 ? 1 : 2]);
      const Bytes msg = random_bytes(max);
      auto ct = key->encrypt_oaep_bytes_less_safe(enc, msg, rng);
      ASSERT_TRUE(ct);
      bool ok = false;
      EXPECT_EQ(openssl_oaep_decrypt(pkey.get(), sha1, *ct, &ok), msg);
      EXPECT_TRUE(ok);
      // One byte over the maximum must be refused, not cut short.
      EXPECT_FALSE(key->encrypt_oaep_bytes_less_safe(enc, random_bytes(max + 1), rng));
    }
  }
}

}  // namespace
}  // namespace tev_primitives::rsa::public_key
