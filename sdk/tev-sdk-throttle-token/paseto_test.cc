/*
 * Checks the signer against stored vectors, against keys it must refuse, and against hand-written
 * encodings. The vectors come from a JSON file under the source directory and exercise the whole
 * path from seed to token text. The other two tests need no files and pin the key checks and the
 * byte layout of pae.
 */
#include "sdk/tev-sdk-throttle-token/paseto.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "foundation/tev-encoding/encoding.h"

namespace tev_sdk_throttle_token::paseto {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Paseto, SignsThePublishedV4PublicVectorsByteForByte) {
  std::ifstream in(std::string(TEV_SOURCE_DIR) + "/sdk/tev-sdk-throttle-token/testdata/v4-public.json");
  const nlohmann::json vectors = nlohmann::json::parse(in);
  int count = 0;
  for (const nlohmann::json& v : vectors["tests"]) {
    SCOPED_TRACE(v["name"].get<std::string>());
    const Bytes sk = tev_encoding::from_hex(v["secret-key"].get<std::string>()).value();
    // The key pair of the seed is the vector's key pair.
    auto derived = secret_key_from_seed(std::span(sk).first(32));
    ASSERT_TRUE(derived.has_value());
    // Compares all 64 bytes, so the seed half and the derived public half are both covered.
    EXPECT_EQ(Bytes(derived->span().begin(), derived->span().end()), sk);
    auto token = sign_v4_public(sk, v["payload"].get<std::string>(), v["footer"].get<std::string>(),
                                v["implicit-assertion"].get<std::string>());
    ASSERT_TRUE(token.has_value());
    EXPECT_EQ(*token, v["token"]);
    ++count;
  }
  // Without the count an empty vector list would pass with nothing checked.
  EXPECT_EQ(count, 3);
}

TEST(Paseto, RefusesASecretKeyWhosePublicHalfDoesNotMatch) {
  tev::SecretBytes key = secret_key_from_seed(Bytes(32, 7)).value();
  Bytes sk(key.span().begin(), key.span().end());
  // Byte 63 is the last of the public half, so the seed stays usable and only the comparison of
  // the halves can refuse the key.
  sk[63] ^= 1;
  EXPECT_FALSE(sign_v4_public(sk, "{}", "", "").has_value());
  // A bare 32-byte seed is refused for its size, as is a 31-byte seed on the next line.
  EXPECT_FALSE(sign_v4_public(std::span(sk).first(32), "{}", "", "").has_value());
  EXPECT_FALSE(secret_key_from_seed(Bytes(31, 7)).has_value());
}

TEST(Paseto, PreAuthenticationEncoding) {
  // Counts and lengths as 64-bit little-endian numbers.
  EXPECT_EQ(pae({}), Bytes(8, 0));
  // One empty piece takes 16 bytes, a count and a length, against 8 for no pieces, so the two stay
  // distinct.
  const Bytes empty_piece = pae({std::span<const std::uint8_t>()});
  EXPECT_EQ(empty_piece, (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  const Bytes test = pae({tev_encoding::as_bytes("test")});
  EXPECT_EQ(test, (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 't', 'e', 's', 't'}));
}

}  // namespace
}  // namespace tev_sdk_throttle_token::paseto
