/*
 * Checks the length rule for stored nonces, the origin of fresh ones and the error texts. Scoped
 * replacements of the random source make creation predictable or make it fail.
 */
#include "crypto/tev-crypto-nonce/nonce.h"

#include <gtest/gtest.h>

#include <vector>

#include "crypto/tev-random/testing/scripted_source.h"

namespace tev_crypto_nonce {
namespace {

TEST(DecryptionNonce, AcceptsTwelveAndSixteenBytes) {
  // The sweep covers the neighbours 11, 13, 15 and 17 of the accepted lengths.
  for (std::size_t n = 0; n <= 20; ++n) {
    std::vector<std::uint8_t> bytes(n, static_cast<std::uint8_t>(n));
    auto nonce = DecryptionNonce::try_from(bytes);
    if (n == 12 || n == 16) {
      ASSERT_TRUE(nonce.has_value()) << n;
      EXPECT_EQ(nonce->is_legacy(), n == 16);
      EXPECT_EQ(std::vector<std::uint8_t>(nonce->bytes().begin(), nonce->bytes().end()), bytes);
    } else {
      ASSERT_FALSE(nonce.has_value()) << n;
      EXPECT_EQ(nonce.error(), NonceError::bad_length(n));
    }
  }
}

TEST(UniqueEncryptionNonce, FreshBytesFromTheSource) {
  {
    std::vector<std::uint8_t> script(12);
    // Distinct values 1 to 12 would reveal reordered or shifted bytes.
    for (std::size_t i = 0; i < script.size(); ++i) script[i] = static_cast<std::uint8_t>(i + 1);
    tev_random::testing::ScopedScriptedSource source(script);
    auto nonce = UniqueEncryptionNonce::create();
    ASSERT_TRUE(nonce.has_value());
    EXPECT_EQ(std::vector<std::uint8_t>(nonce->bytes().begin(), nonce->bytes().end()), script);
    EXPECT_FALSE(DecryptionNonce::from(*nonce).is_legacy());
  }
  auto a = UniqueEncryptionNonce::create();
  auto b = UniqueEncryptionNonce::create();
  ASSERT_TRUE(a.has_value() && b.has_value());
  // Compared as decryption nonces because UniqueEncryptionNonce has no operator==. An accidental
  // match of 12 random bytes has a chance of 2^-96.
  EXPECT_NE(DecryptionNonce::from(*a), DecryptionNonce::from(*b));
  // Declared after a and b are made, since it lasts until the test ends.
  tev_random::testing::ScopedFailingSource failing;
  auto none = UniqueEncryptionNonce::create();
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error(), NonceError::rng());
}

TEST(NonceError, Texts) {
  EXPECT_EQ(tev_log::to_log_string(NonceError::bad_length(16)), "GcmBadNonceLen(16)");
  EXPECT_EQ(tev_log::to_log_string(NonceError::rng()), "RngError");
}

}  // namespace
}  // namespace tev_crypto_nonce
