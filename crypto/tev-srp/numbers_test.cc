#include "crypto/tev-srp/numbers.h"

#include <gtest/gtest.h>

#include <vector>

#include "crypto/tev-srp/group.h"
#include "crypto/tev-srp/identity.h"

namespace tev_srp {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(SrpNumbers, ServerHexDropsLeadingZeroDigitsOnly) {
  struct Case {
    Bytes be;
    std::string text;
  };
  const Case cases[] = {
      {{}, "0"},
      {{0, 0, 0}, "0"},
      {{0x1f}, "1f"},
      {{0x00, 0x0a, 0xb0}, "ab0"},  // odd length: the top nibble was zero
      {{0x01, 0x00}, "100"},
      {{0xff, 0x00, 0x01}, "ff0001"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_server_hex(c.be), c.text);
    EXPECT_EQ(to_server_hex_secret(c.be).view(), c.text);
  }
}

TEST(SrpNumbers, TrimAndPad) {
  const Bytes be = {0, 0, 7, 0};
  std::span<const std::uint8_t> t = trim_leading_zeros(be);
  EXPECT_EQ(Bytes(t.begin(), t.end()), (Bytes{7, 0}));
  EXPECT_TRUE(trim_leading_zeros(Bytes{0, 0}).empty());

  tev::SecretBytes padded = less_safe_with_padded_bytes(Bytes{1, 2});
  ASSERT_EQ(padded.size(), 512u);
  EXPECT_EQ(padded[510], 1);
  EXPECT_EQ(padded[511], 2);
  EXPECT_EQ(trim_leading_zeros(padded.span()).size(), 2u);

  const Group group = Group::rfc5054_4096();
  const Limb g = group.g();
  Bytes pad_g = group.pad(std::span<const Limb>(&g, 1));
  ASSERT_EQ(pad_g.size(), 512u);
  EXPECT_EQ(pad_g[511], 5);
  EXPECT_EQ(trim_leading_zeros(pad_g).size(), 1u);
  EXPECT_EQ(group.private_value_bytes(), 511u);
}

TEST(SrpGroup, OnlyGroupsWithAFullTopByte) {
  Bytes n(kGroup4096N.begin(), kGroup4096N.end());
  EXPECT_TRUE(Group::from_parts(n, 5, Hash::kSha256).has_value());
  n[0] = 0x7f;  // 4095 bits: a 512-byte B could reach 2N
  EXPECT_FALSE(Group::from_parts(n, 5, Hash::kSha256).has_value());
  n[0] = 0xff;
  n.back() = 0xfe;  // even
  EXPECT_FALSE(Group::from_parts(n, 5, Hash::kSha256).has_value());
}

TEST(SrpIdentity, FortyThreeCharactersStableAndCaseSensitive) {
  const std::string id = VqAuthIdent("alice@example.com", "A3-ABCDEF").compute_identifier();
  EXPECT_EQ(id.size(), 43u);
  EXPECT_EQ(id, VqAuthIdent("alice@example.com", "A3-ABCDEF").compute_identifier());
  EXPECT_NE(id, VqAuthIdent("Alice@example.com", "A3-ABCDEF").compute_identifier());
  EXPECT_NE(id, VqAuthIdent("alice@example.com", "A3-ABCDEf").compute_identifier());
  // The two inputs are hashed apart, so swapping them changes the text.
  EXPECT_NE(id, VqAuthIdent("A3-ABCDEF", "alice@example.com").compute_identifier());
}

}  // namespace
}  // namespace tev_srp
