/*
 * Checks the share derivation against a separate OpenSSL HKDF, then the text forms, the randomness
 * failure and the wiping of the secret. Fixed input serves where exact values are compared, random
 * shares where only length and alphabet matter.
 */
#include "crypto/tev-crypto-item-keys/item_share.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "crypto/tev-crypto-muk/testing/openssl_hkdf.h"
#include "crypto/tev-crypto-rsa/testing/wipe_recorder.h"
#include "crypto/tev-random/testing/scripted_source.h"
#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-log/loggable.h"

namespace tev_crypto_item_keys {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Repeats the id encoding on the expected bytes, so a mismatch points to the derivation, not to
// the text form.
std::string lower_base32(const Bytes& b) {
  std::string s = tev_encoding::base32(b);
  std::transform(s.begin(), s.end(), s.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Lower-cased Base32 uses a to z and 2 to 7 only; 0, 1, 8, 9 and the padding sign must not appear.
bool in_alphabet(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '2' && c <= '7'); });
}

std::array<std::uint8_t, 32> fixed_secret() {
  std::array<std::uint8_t, 32> s{};
  // Gives 0xA0 to 0xBF, 32 distinct bytes, so a shifted or shortened input would change the
  // derived values.
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::uint8_t>(0xA0 + i);
  return s;
}

TEST(ItemShareSecret, DerivationsAreHkdfSha256WithTheShareLabels) {
  const auto raw = fixed_secret();
  auto share = ItemShareSecret::from_secret(Secret(raw));
  ASSERT_TRUE(share.has_value());
  EXPECT_EQ(share->share_id().as_str(), lower_base32(tev_crypto_muk::testing::openssl_hkdf(raw, "share_item_uuid", 16)));
  EXPECT_EQ(share->token(), lower_base32(tev_crypto_muk::testing::openssl_hkdf(raw, "share_item_token", 16)));
  auto k = share->share_key().to_jwk().k;
  EXPECT_EQ(Bytes(k->bytes().begin(), k->bytes().end()), tev_crypto_muk::testing::openssl_hkdf(raw, "share_item_encryption_key", 32));
  EXPECT_EQ(share->share_key().key_id(), tev_crypto_kid::KeyId::from_cow(share->share_id().as_str()));
  EXPECT_EQ(share->share_key().algorithm(), tev_jose::jwk::common::KeyAlgorithm::A256GCM);

  // A second derivation from the same secret must agree in id and token, since nothing random
  // enters from_secret.
  auto again = ItemShareSecret::from_secret(Secret(raw));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->share_id(), share->share_id());
  EXPECT_EQ(again->token(), share->token());
  // Both are 16 bytes from the same secret, so only the label keeps them apart.
  EXPECT_NE(share->token(), share->share_id().as_str());
}

TEST(ItemShareSecret, IdsTokensAndDisplayHaveTheirAlphabetAndLength) {
  // Repeats with fresh secrets because a single one might not happen to produce an unwanted
  // character.
  for (int i = 0; i < 20; ++i) {
    auto share = ItemShareSecret::create();
    ASSERT_TRUE(share.has_value());
    EXPECT_EQ(share->share_id().as_str().size(), 26u);
    EXPECT_EQ(share->token().size(), 26u);
    EXPECT_TRUE(in_alphabet(share->share_id().as_str())) << share->share_id().as_str();
    EXPECT_TRUE(in_alphabet(share->token())) << share->token();
    const tev::SecretString shown = share->display();
    // 32 bytes are 256 bits, and at 6 bits a character that takes 43 characters without padding.
    EXPECT_EQ(shown.size(), 43u);
    EXPECT_EQ(shown.view().find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string_view::npos);
    auto decoded = tev_encoding::from_base64url(shown.view());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(Bytes(decoded->begin(), decoded->end()),
              Bytes(share->secret().bytes().begin(), share->secret().bytes().end()));
  }
}

TEST(ItemShareSecret, FailsWithoutRandomness) {
  tev_random::testing::ScopedFailingSource no_randomness;
  auto share = ItemShareSecret::create();
  ASSERT_FALSE(share.has_value());
  EXPECT_EQ(tev_log::to_log_string(share.error()), "RngError");
}

TEST(ItemShareSecret, SecretIsWipedOnRelease) {
  // Declared outside the inner block so that the recorder outlives the share and sees its
  // destruction.
  std::optional<tev_crypto_rsa::testing::ScopedWipeRecorder> wipes;
  const void* secret = nullptr;
  {
    auto share = ItemShareSecret::from_secret(Secret(fixed_secret()));
    ASSERT_TRUE(share.has_value());
    // Only the address is kept for the lookup below; it is not read through after the share is
    // gone.
    secret = share->secret().bytes().data();
    // Recording starts once the share is complete, so wipes made while deriving it cannot satisfy
    // the check.
    wipes.emplace();
  }
  wipes->stop();
  EXPECT_TRUE(wipes->wiped(secret));
}

}  // namespace
}  // namespace tev_crypto_item_keys
