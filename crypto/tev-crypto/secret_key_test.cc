/*
 * Tests key parsing, the masked stored form, the JSON reader and the wiping of the secret. Masked
 * input is built here by a separate helper, so the unmasking code is not checked against itself.
 * Shapes are tested through SecretKey::try_from, and the version error through try_parse, since
 * try_from does not report it.
 */
#include "crypto/tev-crypto/secret_key.h"

#include <gtest/gtest.h>

#include "crypto/tev-crypto-aes/testing/wipe_recorder.h"
#include "foundation/tev-base/settings.h"
#include "foundation/tev-encoding/encoding.h"

namespace tev_crypto::secret_key {
namespace {

using tev_opaque_types::OpaqueString;

// A masked stored form made independently: XOR with the mask, lower-case hex.
std::string masked(std::string_view text) {
  // Bytes past the end of the mask are left as they are and still written in hex, so long inputs
  // yield more bytes than the mask covers.
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  for (std::size_t i = 0; i < bytes.size() && i < tev::settings::kSecretKeyMask.size(); ++i) {
    bytes[i] ^= tev::settings::kSecretKeyMask[i];
  }
  return tev_encoding::hex(bytes) + "obfus";
}

// An input with either the three parts expected from it or, when `ok` is false, the filtered
// length the error must carry.
struct ShapeCase {
  std::string text;
  bool ok;
  std::string format, id, secret;
  std::size_t bad_length = 0;
};

TEST(SecretKey, Shapes) {
  // All 25 characters are in the key alphabet, so none is filtered out. With the 2 version and 6
  // id characters this makes 33, and s26 makes 34.
  const std::string s25 = "ABCDEFGHJKLMNPQRSTVWXYZ23";
  const std::string s26 = s25 + "4";
  const ShapeCase cases[] = {
      {"A3-ABC234-" + s26, true, "A3", "ABC234", s26},
      {"a3-abc234-" + [&] {
         std::string l = s26;
         // The cast matters because tolower is undefined for negative char values.
         for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
         return l;
       }(),
       true, "A3", "ABC234", s26},
      {"A2-ABC234-" + s25, true, "A2", "ABC234", s25},
      {"A2ABC234" + s26, true, "A2", "ABC234", s26},   // 34 characters: any version
      {"ZZ ABC234 " + s26, true, "ZZ", "ABC234", s26},
      {"A3-ABC234-" + s25, false, "", "", "", 33},    // 33 characters need "A2"
      {"A3-ABC234-" + s25 + "O", false, "", "", "", 33},  // O, I, U, 0, 1 count for nothing
      {"A3-ABC234-" + s25 + "I", false, "", "", "", 33},
      {"A3-ABC234-" + s25 + "0", false, "", "", "", 33},
      {"A3-ABC234-" + s25 + "\xc3\x84", false, "", "", "", 33},
      {"A3-ABC234-" + s26 + "5", false, "", "", "", 35},
      {"", false, "", "", "", 0},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Passing a temporary runs the consuming overload, which forwards to the const one, so both
    // are covered.
    auto key = SecretKey::try_from(OpaqueString(std::string_view(c.text)));
    ASSERT_EQ(key.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(key->format, c.format);
      EXPECT_EQ(key->id.as_str(), c.id);
      EXPECT_EQ(key->secret.view(), c.secret);
    } else {
      EXPECT_EQ(key.error(), SecretKeyError::bad_length(c.bad_length));
      EXPECT_EQ(tev_log::to_log_string(key.error()), "secret key was the wrong length");
    }
  }
}

// The text has the 2 + 6 + 25 = 33 characters that "A2" asks for, so the length check passes and
// the version check is reached, which reports the "A3" it found.
TEST(SecretKey, TryParseReportsTheVersionFound) {
  auto r = try_parse("A3ABC234ABCDEFGHJKLMNPQRSTVWXYZ23", "A2", 25);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), SecretKeyError::bad_version("A3"));
  EXPECT_EQ(tev_log::to_log_string(r.error()), "unrecognized secret key version");
}

TEST(SecretKey, SecretWipedOnRelease) {
  auto key = SecretKey::try_from(OpaqueString(std::string_view("A3-ABC234-ABCDEFGHJKLMNPQRSTVWXYZ234")));
  ASSERT_TRUE(key.has_value());
  // Created after parsing, so what it sees is the release of the finished key and not the parser's
  // temporaries.
  tev_crypto_aes::testing::WipeRecorder recorder;
  { SecretKey released = std::move(key).value(); }
  // 26 is the length of the secret part alone.
  EXPECT_TRUE(recorder.released_zeroed(26));
}

// Covers both stored forms and the source of each failure. "obfus" alone is a valid masked form of
// an empty text, so it fails later, on length. "0g1" has a character that is not hex and "abc" an
// odd number of digits, so these fail in unmasking. The number 5 fails in the string reader, whose
// message passes through unchanged.
TEST(SecretKeyText, ReadsPlainAndMaskedForms) {
  const std::string key = "A3-ABC234-ABCDEFGHJKLMNPQRSTVWXYZ234";
  struct Case {
    std::string json;
    std::string expected;  // "ok" or the reader message
  };
  const Case cases[] = {
      {"\"" + key + "\"", "ok"},
      {"\"" + masked(key) + "\"", "ok"},
      {"\"" + masked("A3-ABC234-ABCDEFGHJKLMNPQRSTVWXYZ23") + "\"", "secret key was the wrong length"},
      {R"("obfus")", "secret key was the wrong length"},
      {R"("0g1obfus")", "secret key was not encoded correctly"},
      {R"("abcobfus")", "secret key was not encoded correctly"},
      {R"("A3-SHORT")", "secret key was the wrong length"},
      {"5", "invalid type: integer `5`, expected a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto r = tev_json::from_text_with(c.json, secret_key_text::read_secret_key);
    if (c.expected == "ok") {
      ASSERT_TRUE(r.has_value()) << r.error().display();
      EXPECT_EQ(r->format, "A3");
      EXPECT_EQ(r->id.as_str(), "ABC234");
      EXPECT_EQ(r->secret.view(), "ABCDEFGHJKLMNPQRSTVWXYZ234");
    } else {
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error().message(), c.expected);
    }
  }
}

// The mask covers 149 bytes, so 200 masked characters come back as 149: the remaining 51 are
// dropped, not unmasked by starting the mask again.
TEST(Deobfuscate, MaskIsNotRepeated) {
  const std::string long_text(200, 'Q');
  auto unmasked = obfuscation::deobfuscate(masked(long_text));
  ASSERT_TRUE(unmasked.has_value());
  EXPECT_EQ(unmasked->as_str(), std::string(149, 'Q'));
  // One character shorter than the suffix; the next input has the right length but a capital S,
  // and the suffix is compared exactly.
  EXPECT_EQ(obfuscation::deobfuscate("obfu"), std::nullopt);
  EXPECT_EQ(obfuscation::deobfuscate("41obfuS"), std::nullopt);
  auto empty = obfuscation::deobfuscate("obfus");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
  // Upper-case hex digits read too; a byte above 0x7F becomes its code point.
  std::string upper = masked("A");
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The loop also raised the suffix to upper case, which would not be recognised, so its five
  // characters are put back.
  upper.replace(upper.size() - 5, 5, "obfus");
  EXPECT_EQ(obfuscation::deobfuscate(upper)->as_str(), "A");
  // XOR undoes itself, so masking 0xE9 with the first mask byte makes the unmasked byte 0xE9,
  // expected as the UTF-8 pair C3 A9.
  const std::uint8_t high = static_cast<std::uint8_t>(0xE9 ^ tev::settings::kSecretKeyMask[0]);
  EXPECT_EQ(obfuscation::deobfuscate(tev_encoding::hex(std::span<const std::uint8_t>(&high, 1)) + "obfus")->as_str(),
            "\xc3\xa9");
}

}  // namespace
}  // namespace tev_crypto::secret_key
