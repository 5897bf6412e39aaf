/*
 * Tests the helpers with scripted and failing random sources and with known SHA-256 digests. Each
 * source stays installed for its scope.
 */
#include "crypto/tev-crypto/helpers.h"

#include <gtest/gtest.h>

#include "crypto/tev-random/testing/scripted_source.h"
#include "foundation/tev-encoding/encoding.h"

namespace tev_crypto {
namespace {

TEST(CryptoRandom, ScriptedDrawsAndFailures) {
  {
    // With n = 6 the draws 7 and 6 are out of range and passed over, so the result is 5; reducing
    // 7 modulo 6 would have given 1.
    tev_random::testing::ScopedScriptedSource source(tev_random::testing::u32_script({7, 6, 5}));
    auto v = random::random_u32_n(6);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, 5u);
  }
  for (std::uint32_t n : {0u, 1u}) {
    auto v = random::random_u32_n(n);
    ASSERT_FALSE(v.has_value()) << n;
    EXPECT_EQ(v.error(), Error::rng_error());
  }
  // Installed after the scripted source's block has ended, and in force for both calls below.
  tev_random::testing::ScopedFailingSource failing;
  EXPECT_EQ(random::random_u32_n(10).error(), Error::rng_error());
  EXPECT_EQ(uuid::short_uuid().error(), Error::rng_error());
}

TEST(CryptoUuid, ShortIdForm) {
  auto id = uuid::short_uuid();
  ASSERT_TRUE(id.has_value());
  EXPECT_EQ(id->size(), 26u);
  EXPECT_EQ(id->find_first_not_of("abcdefghijklmnopqrstuvwxyz234567"), std::string::npos);
  EXPECT_NE(*id, *uuid::short_uuid());
}

TEST(CryptoDigest, Sha256Vectors) {
  EXPECT_EQ(tev_encoding::hex(digest::sha256(tev_encoding::as_bytes("abc"))),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Covers the empty span, which sha256 handles separately.
  EXPECT_EQ(tev_encoding::hex(digest::sha256({})), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}  // namespace
}  // namespace tev_crypto
