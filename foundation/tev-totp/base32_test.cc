/*
 * Checks the secret decoder against the RFC 4648 vectors, the looser spellings it accepts and the
 * texts it must refuse. Accepted texts mostly go through one helper that turns the result into
 * plain bytes for comparison. The tests of refusal and of empty results call the decoder directly.
 */
#include "foundation/tev-totp/base32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tev_totp::base32 {
namespace {

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A refusal is recorded as a failure and then yields an empty vector, so the caller can go on with
// its other cases.
std::vector<std::uint8_t> decoded(std::string_view text) {
  auto result = decode(text);
  EXPECT_TRUE(result.has_value()) << text;
  if (!result) return {};
  return {result->span().begin(), result->span().end()};
}

// RFC 4648 section 10, with and without padding.
TEST(TotpBase32, Rfc4648Vectors) {
  struct Case {
    std::string_view encoded;
    std::string_view plain;
  };
  const Case cases[] = {
      {"", ""},
      {"MY======", "f"},
      {"MZXQ====", "fo"},
      {"MZXW6===", "foo"},
      {"MZXW6YQ=", "foob"},
      {"MZXW6YTB", "fooba"},
      {"MZXW6YTBOI======", "foobar"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decoded(c.encoded), bytes(c.plain)) << c.encoded;
    // Padding carries no data, so each vector must decode the same without it.
    std::string unpadded(c.encoded);
    while (!unpadded.empty() && unpadded.back() == '=') unpadded.pop_back();
    EXPECT_EQ(decoded(unpadded), bytes(c.plain)) << unpadded;
  }
}

TEST(TotpBase32, HowPeopleWriteSecretsDecodesTheSame) {
  const std::vector<std::uint8_t> expected = decoded("JBSWY3DPEHPK3PXP");
  // 16 characters of 5 bits make 10 bytes. Stopping here on another size keeps a failed decode
  // from serving as the expected value.
  ASSERT_EQ(expected.size(), 10u);
  const std::string_view spellings[] = {
      "jbswy3dpehpk3pxp",
      "JbSwY3dPeHpK3pXp",
      "JBSW Y3DP EHPK 3PXP",
      "JBSW-Y3DP-EHPK-3PXP",
      "JBSW\tY3DP  EHPK - 3PXP",
      "JBSWY3DPEHPK3PXP======",
      "JBSWY3DPEHPK3PXP= = =",
      "JBSWY3DPEHPK3PXP=-=",
      "  JBSWY3DPEHPK3PXP \n",
      "\r\n\tJBSWY3DPEHPK3PXP\v\f",
      "\xc2\xa0JBSWY3DPEHPK3PXP\xe3\x80\x80",          // no-break space, ideographic space
      "\xe2\x80\xa8 jbsw y3dp ehpk 3pxp ==\xe2\x80\x89",  // line separator, thin space
  };
  for (const auto text : spellings) EXPECT_EQ(decoded(text), expected) << text;
}

TEST(TotpBase32, LeftoverBitsAreDroppedAndAnyLengthIsRead) {
  // The last character's unused bits are not inspected.
  EXPECT_EQ(decoded("MZXW7"), bytes("foo"));
  // Five characters hold 25 bits: three bytes and one bit over. 6 (30) and 7 (31) differ only in
  // that last bit.
  EXPECT_EQ(decoded("MZXW6"), bytes("foo"));
  // Lengths that a strict reader refuses.
  EXPECT_EQ(decoded("M"), bytes(""));
  // 15 bits give one byte and drop 7; the 30 bits of "MZXW6Y" give three and drop 6.
  EXPECT_EQ(decoded("MZX"), bytes("f"));
  EXPECT_EQ(decoded("MZXW6Y"), bytes("foo"));
}

TEST(TotpBase32, NothingLeftIsZeroBytes) {
  const std::string_view texts[] = {"", "   ", "-", "=", "====", " - = - ", "\n\t "};
  for (const auto text : texts) {
    const auto result = decode(text);
    // Empty content is a success, so a caller has to look at the size to tell it from a real
    // secret.
    ASSERT_TRUE(result.has_value()) << text;
    EXPECT_TRUE(result->empty()) << text;
  }
}

TEST(TotpBase32, CharactersOutsideTheAlphabetAreRefused) {
  // Trimming works only at the two ends, and '=' is dropped only after the last alphabet
  // character. The text with an embedded NUL is given its length, since a view made from the
  // pointer alone would end at "JB".
  const std::string_view texts[] = {
      "JBSWY3DP0HPK3PXP",          // 0
      "JBSWY3DP1HPK3PXP",          // 1
      "JBSWY3DP8HPK3PXP",          // 8
      "JBSWY3DP9HPK3PXP",          // 9
      "JBSWY3DP=EHPK3PXP",         // padding inside
      "=JBSWY3DPEHPK3PXP",         // padding in front
      "JBSWY3DPEHPK3PXP=\xc2\xa0=",  // a no-break space before the last "=" stays
      "JBSW\nY3DP",                // inner line break
      "JBSW_Y3DP",
      "JBSW.Y3DP",
      "JBSW+Y3DP",
      "JBSW%20Y3DP",
      "J\xc3\x89SW",               // E with acute
      "\xef\xbc\xaa",              // full-width J
      "JBSW\xff",                  // not UTF-8
      "JBSW\xe3\x80",              // cut-off sequence
      std::string_view("JB\0SW", 5),
      "otpauth://totp/x?secret=JBSWY3DP",
  };
  for (const auto text : texts) {
    const auto result = decode(text);
    ASSERT_FALSE(result.has_value()) << text;
    EXPECT_EQ(result.error(), Error::SecretNotBase32) << text;
  }
}

}  // namespace
}  // namespace tev_totp::base32
