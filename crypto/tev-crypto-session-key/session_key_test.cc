/*
 * Tests session id validation, the request MAC, reply opening and the wiping of the raw key
 * against fixed inputs. The helpers build keys from one id and one byte pattern, so keys from
 * separate make_key() calls must behave alike. Expected MACs come from oracle_mac(), which repeats
 * both HMAC steps through OpenSSL directly, so a mistake in the library's HMAC wrapper shows up as
 * a mismatch. The label and the Base64url encoder are shared with the code under test, so these
 * tests do not check them independently.
 */
#include "crypto/tev-crypto-session-key/session_key.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "crypto/tev-crypto-aes/testing/wipe_recorder.h"
#include "foundation/tev-base/settings.h"
#include "foundation/tev-encoding/encoding.h"

namespace tev_crypto_session_key {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Exactly the minimum length, so dropping one character tests the lower bound.
const std::string kSessionId = "ABCDEFGHIJKLMNOPQRSTUVWX";  // 24 Base32 characters

// Runs from 0x30 to 0x8D (0x30 + 3 * 31) without wrapping, so all 32 bytes differ and a shifted or
// shortened key would give another MAC.
Bytes session_key_bytes() {
  Bytes b(32);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(0x30 + 3 * i);
  return b;
}

// Checks with EXPECT because the ASSERT macros return without a value and do not compile in a
// function that returns one.
SessionId session_id(const std::string& text = kSessionId) {
  auto id = SessionId::try_from(text);
  EXPECT_TRUE(id.has_value()) << text;
  return std::move(id).value();
}

SessionKey make_key() {
  auto key = SessionKey::new_key(session_id(), session_key_bytes());
  EXPECT_TRUE(key.has_value());
  return std::move(key).value();
}

// HMAC-SHA-256 straight from OpenSSL, independent of the library's wrapper.
Bytes oracle_hmac(std::span<const std::uint8_t> key, std::string_view message) {
  // Large enough for any OpenSSL digest; HMAC() sets len to the real size, 32 for SHA-256.
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
       message.size(), out, &len);
  return Bytes(out, out + len);
}

std::string oracle_mac(std::string_view message, std::uint64_t id) {
  // The label signed under the session key gives the MAC key, which then signs the message.
  const Bytes mac_key = oracle_hmac(session_key_bytes(), tev::settings::kRequestMacKeyLabel);
  const Bytes tag = oracle_hmac(mac_key, message);
  return "v1|" + std::to_string(id) + "|" + tev_encoding::base64url(std::span<const std::uint8_t>(tag).first(12));
}

tev_url::Url url(std::string_view text) {
  auto u = tev_url::Url::parse(text);
  EXPECT_TRUE(u.has_value()) << text;
  return std::move(u).value();
}

TEST(SessionId, Validation) {
  struct Case {
    std::string text;
    bool ok;
  };
  // The refused texts cover each check in turn: 23 characters fail on length, "=", "-" and "1" on
  // the alphabet, and 25 letters on Base32 decoding. The text with 23 letters and "=" has 24
  // characters, so it passes the length check and reaches the alphabet check.
  const Case cases[] = {
      {kSessionId, true},
      {"abcdefghijklmnopqrstuvwx", true},
      {"ABCDEFGHIJKLMNOPQRSTUVW", false},   // 23 characters
      {"ABCDEFGHIJKLMNOPQRSTUVWX=", false},  // padding
      {"ABCDEFGHIJKLMNOPQRSTUVW=", false},
      {"ABCDEFGHIJKL-NOPQRSTUVWXYZ", false},
      {"ABCDEFGHIJKLMNOPQRSTUVW1", false},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", false},  // 25: no whole-byte Base32 length
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ234567", true},
  };
  for (const Case& c : cases) {
    auto id = SessionId::try_from(c.text);
    EXPECT_EQ(id.has_value(), c.ok) << c.text;
    // Compares with the input itself, so a lower-case id must come back in lower case.
    if (id.has_value()) EXPECT_EQ(id->text(), c.text);
    else EXPECT_EQ(tev_log::to_log_string(id.error()), "InvalidEncoding");
  }
}

TEST(SessionId, JsonReading) {
  auto none = tev_json::from_text_with("null", read_optional_session_id);
  ASSERT_TRUE(none.has_value());
  // The outer result says that reading worked, the inner optional that null gave no id.
  EXPECT_FALSE(none->has_value());
  auto some = tev_json::from_text_with("\"" + kSessionId + "\"", read_optional_session_id);
  ASSERT_TRUE(some.has_value());
  EXPECT_EQ((*some)->text(), kSessionId);
  auto bad = tev_json::from_text_with(R"("short")", read_optional_session_id);
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().message(), "InvalidEncoding");
}

TEST(RequestMac, MatchesIndependentHmac) {
  const SessionKey key = make_key();
  struct Case {
    std::string method;
    std::string url;
    std::uint64_t id;
    std::string message;  // what the MAC covers
  };
  // The largest 64-bit id, 20 digits long.
  const std::string max = "18446744073709551615";
  // The covered messages are written out by hand. They pin that port and user information drop
  // out, the host is lower-cased, IPv6 brackets stay, percent escapes are not decoded, and "?"
  // appears for an empty query as well as for none.
  const Case cases[] = {
      {"GET", "https://api.example.com/api/v1/vaults?x=1", 7, kSessionId + "|GET|api.example.com/api/v1/vaults?x=1|v1|7"},
      {"GET", "https://API.Example.COM/a", 0, kSessionId + "|GET|api.example.com/a?|v1|0"},
      {"PATCH", "https://api.example.com:8443/a/b?", 5, kSessionId + "|PATCH|api.example.com/a/b?|v1|5"},
      {"POST", "https://user:pw@api.example.com/a%20b/c?q=%41", UINT64_MAX,
       kSessionId + "|POST|api.example.com/a%20b/c?q=%41|v1|" + max},
      {"DELETE", "http://[::1]:3000/x", 1, kSessionId + "|DELETE|[::1]/x?|v1|1"},
      {"PUT", "https://10.0.0.1/", 42, kSessionId + "|PUT|10.0.0.1/?|v1|42"},
  };
  for (const Case& c : cases) {
    const std::string mac = key.request_mac(c.method, url(c.url), c.id);
    EXPECT_EQ(mac, oracle_mac(c.message, c.id)) << c.url;
    const std::string prefix = "v1|" + std::to_string(c.id) + "|";
    // Has to stop the test on a mismatch, since substr() below throws when the text is shorter
    // than the prefix.
    ASSERT_EQ(mac.rfind(prefix, 0), 0u) << mac;
    const std::string tag = mac.substr(prefix.size());
    EXPECT_EQ(tag.size(), 16u);
    EXPECT_EQ(tag.find_first_of("=+/"), std::string::npos);
  }
}

TEST(RequestMac, EquivalentUrlsAndKeys) {
  const SessionKey a = make_key();
  const SessionKey b = make_key();
  EXPECT_EQ(a.request_mac("GET", url("https://h.example/p"), 3), a.request_mac("GET", url("https://h.example/p?"), 3));
  // The port is not covered, so 444 and the default port give the same MAC.
  EXPECT_EQ(a.request_mac("GET", url("https://h.example:444/p"), 3), a.request_mac("GET", url("https://h.example/p"), 3));
  EXPECT_EQ(a.request_mac("GET", url("https://h.example/p"), 3), b.request_mac("GET", url("https://h.example/p"), 3));
  EXPECT_NE(a.request_mac("GET", url("https://h.example/p"), 3), a.request_mac("GET", url("https://h.example/p"), 4));
  EXPECT_NE(a.request_mac("GET", url("https://h.example/p"), 3), a.request_mac("PUT", url("https://h.example/p"), 3));
}

TEST(SessionKey, KeyIdIsTheSessionIdAndRepliesOpen) {
  const SessionKey key = make_key();
  EXPECT_EQ(key.aes_key().key_id(), tev_crypto_kid::KeyId::from_cow(kSessionId));
  EXPECT_EQ(key.session_id().text(), kSessionId);
  // Plays the sender by sealing with the session's own AES key.
  auto sealed = key.aes_key().encrypt(tev_encoding::as_bytes("reply"));
  ASSERT_TRUE(sealed.has_value());
  auto json = sealed->to_json();
  ASSERT_TRUE(json.has_value());
  auto opened = key.decrypt_jwe_b_bytes(*json);
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(std::string(opened->span().begin(), opened->span().end()), "reply");
  (*json)[json->size() - 5] ^= 1;  // inside the data
  // One changed bit in the envelope that opened above must make opening fail.
  auto bad = key.decrypt_jwe_b_bytes(*json);
  ASSERT_FALSE(bad.has_value());
}

TEST(SessionKey, WrongKeyLengthFailsAndRawKeyIsWiped) {
  // 16 bytes would suit AES-128, but A256GCM needs 32; 31 is one byte short.
  for (std::size_t n : {16u, 31u}) {
    // The fill is non-zero, so zeros seen at release cannot be the initial content.
    RawSessionKey raw(Bytes(n, 0x5A));
    tev_crypto_aes::testing::WipeRecorder recorder;
    auto key = SessionKey::from_srp(session_id(), std::move(raw));
    ASSERT_FALSE(key.has_value());
    EXPECT_EQ(tev_log::to_log_string(key.error()), "Aes(SymmetricKeyConstructionParam)");
    EXPECT_TRUE(recorder.released_zeroed(n)) << n;
  }
  // Builds the error directly to check nesting: each layer puts its own name around the inner
  // text.
  EXPECT_EQ(tev_log::to_log_string(SessionKeyError(tev_crypto_aes::AesError::nonce(tev_crypto_nonce::NonceError::rng()))),
            "Aes(Nonce(RngError))");
}

}  // namespace
}  // namespace tev_crypto_session_key
