// AES-256-GCM against Project Wycheproof's vectors, 12- and 16-byte nonces.
#include "crypto/tev-crypto-aes/gcm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "crypto/tev-crypto-aes/aes_key.h"
#include "crypto/tev-crypto-aes/testing/gcm_vectors.h"
#include "foundation/tev-encoding/encoding.h"

namespace tev_crypto_aes {
namespace {

using Bytes = std::vector<std::uint8_t>;

using Vector = testing::GcmVector;
// The nonce width is in bits: 96 selects the 12-byte vectors and 128 the 16-byte ones.
std::vector<Vector> load(std::size_t iv_bits) { return testing::load_gcm_vectors(iv_bits); }

// Stands in for the plaintext when decrypt_bytes fails and there is no value to refer to.
const tev::SecretBytes empty;

// A vector that is not marked valid must fail to open, and its output is not looked at.
// ASSERT_TRUE returns from this helper only, so after a valid vector fails to open the caller's
// loop still runs its remaining checks.
void check_open(const Vector& v, bool opened, const tev::SecretBytes& out) {
  if (v.valid) {
    ASSERT_TRUE(opened) << "tcId " << v.id;
    EXPECT_EQ(Bytes(out.span().begin(), out.span().end()), v.msg) << "tcId " << v.id;
  } else {
    EXPECT_FALSE(opened) << "tcId " << v.id;
  }
}

TEST(GcmWycheproof, TwelveByteNoncesThroughPreparedKey) {
  const auto vectors = load(96);
  // The loader returns an empty list when the vector file cannot be read, and the loop would then
  // pass without checking anything; the minimum count turns that into a failure.
  ASSERT_GE(vectors.size(), 20u);
  for (const Vector& v : vectors) {
    auto key = internal::PreparedGcmKey::prepare(v.key);
    ASSERT_TRUE(key);
    tev::SecretBytes out;
    check_open(v, key->open(v.iv, v.sealed, out), out);
    // GCM is deterministic for a given key, nonce and plaintext, so sealing must reproduce the
    // vector's ciphertext and tag byte for byte. Vectors meant to be refused have no such expected
    // output.
    if (v.valid) {
      Bytes sealed;
      ASSERT_TRUE(key->seal(v.iv, v.msg, sealed));
      EXPECT_EQ(sealed, v.sealed) << "tcId " << v.id;
    }
    // The same through the key's public path.
    auto aes = AesKey::new_key(AesKey::KeyAlgorithm::A256GCM, tev_crypto_kid::KeyId::from_cow("k"), v.key);
    ASSERT_TRUE(aes.has_value());
    auto nonce = tev_crypto_nonce::DecryptionNonce::try_from(v.iv);
    ASSERT_TRUE(nonce.has_value());
    auto opened = aes->decrypt_bytes(v.sealed, *nonce);
    check_open(v, opened.has_value(), opened.has_value() ? opened.value() : empty);
  }
}

TEST(GcmWycheproof, SixteenByteNonces) {
  const auto vectors = load(128);
  ASSERT_GE(vectors.size(), 10u);
  for (const Vector& v : vectors) {
    tev::SecretBytes out;
    // A prepared key takes 12-byte nonces only, so these vectors go through the one-shot
    // functions.
    check_open(v, internal::open_once(v.key, v.iv, v.sealed, out), out);
    if (v.valid) {
      Bytes sealed;
      ASSERT_TRUE(internal::seal_once(v.key, v.iv, v.msg, sealed));
      EXPECT_EQ(sealed, v.sealed) << "tcId " << v.id;
    }
    auto aes = AesKey::new_key(AesKey::KeyAlgorithm::A256GCM, tev_crypto_kid::KeyId::from_cow("k"), v.key);
    ASSERT_TRUE(aes.has_value());
    auto nonce = tev_crypto_nonce::DecryptionNonce::try_from(v.iv);
    ASSERT_TRUE(nonce.has_value());
    // Checked before decrypting, so that a wrongly classified nonce is reported apart from a
    // failed decryption.
    ASSERT_TRUE(nonce->is_legacy());
    auto opened = aes->decrypt_bytes(v.sealed, *nonce);
    check_open(v, opened.has_value(), opened.has_value() ? opened.value() : empty);
  }
}

TEST(Gcm, PreparedKeyRefusesOtherNonceLengthsAndShortInput) {
  const Bytes key(32, 7);
  auto prepared = internal::PreparedGcmKey::prepare(key);
  ASSERT_TRUE(prepared);
  Bytes sealed;
  EXPECT_FALSE(prepared->seal(Bytes(16, 0), Bytes{1}, sealed));
  EXPECT_TRUE(sealed.empty());
  tev::SecretBytes out;
  // 15 bytes is one short of a tag, so not even an empty plaintext could be sealed in it.
  EXPECT_FALSE(prepared->open(Bytes(12, 0), Bytes(15, 0), out));
  // 16 bytes is a proper AES-128 key length, yet it is refused because only 32-byte keys are
  // taken.
  EXPECT_FALSE(internal::PreparedGcmKey::prepare(Bytes(16, 0)));
}

}  // namespace
}  // namespace tev_crypto_aes
