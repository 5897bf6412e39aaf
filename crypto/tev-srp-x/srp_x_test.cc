/*
 * Checks how X reads hexadecimal text, what bytes it yields, that its storage is wiped, and how it
 * starts an exchange. Expected limits are computed from OpenSSL's own copy of the prime, so the
 * project's constant is tested against an independent one. The exchange test scripts the random
 * source to make its public value repeatable.
 */
#include "crypto/tev-srp-x/srp_x.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "crypto/tev-crypto-rsa/testing/wipe_recorder.h"
#include "crypto/tev-random/testing/scripted_source.h"
#include "foundation/tev-log/loggable.h"

namespace tev_srp_x {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The span only points into s, so the text must outlive its use.
std::span<const std::uint8_t> bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// N + delta in hexadecimal, by OpenSSL's RFC 3526 prime (the RFC 5054 4096-bit group uses it).
std::string n_plus(int delta) {
  BIGNUM* n = BN_get_rfc3526_prime_4096(nullptr);
  // The word functions take unsigned amounts, so the sign picks the function; a delta of 0 leaves
  // N as it is.
  if (delta < 0) BN_sub_word(n, static_cast<BN_ULONG>(-delta));
  if (delta > 0) BN_add_word(n, static_cast<BN_ULONG>(delta));
  char* hex = BN_bn2hex(n);
  // OpenSSL allocated the text, so it is copied before being freed with OPENSSL_free.
  std::string out(hex);
  OPENSSL_free(hex);
  BN_free(n);
  return out;
}

// Folds success and error into one string, so that the table below can hold both kinds of result.
std::string outcome(std::string_view text) {
  auto x = X::try_from_hex(bytes(text));
  return x.has_value() ? "ok" : tev_log::to_log_string(x.error());
}

TEST(SrpGroup, NIsTheRfcPrime) {
  BIGNUM* n = BN_get_rfc3526_prime_4096(nullptr);
  // 4096 bits are 512 bytes; BN_bn2binpad fills exactly that many.
  Bytes expected(512);
  BN_bn2binpad(n, expected.data(), 512);
  BN_free(n);
  EXPECT_EQ(Bytes(tev_srp::kGroup4096N.begin(), tev_srp::kGroup4096N.end()), expected);
}

TEST(SrpX, ReadingTable) {
  struct Case {
    std::string text;
    const char* result;
  };
  // The rows around N fix the upper limit: N - 1 is accepted, N and N + 1 are not. The 1031-digit
  // row makes 516 bytes, so it is refused on length alone.
  const Case cases[] = {
      {"1", "ok"},
      {"00ff", "ok"},
      {n_plus(-1), "ok"},
      {"0", "SrpBadX"},
      {"0000", "SrpBadX"},
      {n_plus(0), "SrpBadX"},
      {n_plus(1), "SrpBadX"},
      {"1" + std::string(1030, '0'), "SrpBadX"},
      {"", "SrpBadDecoding"},
      {"0x1f", "SrpBadDecoding"},
      {"12 34", "SrpBadDecoding"},
      {"g1", "SrpBadDecoding"},
      {"\xff\xfe", "SrpBadDecoding"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c.text), c.result) << c.text;
}

TEST(SrpX, CaseAndLeadingZerosDoNotChangeTheValue) {
  auto lower = X::try_from_hex(bytes("00abcdef0123"));
  auto upper = X::try_from_hex(bytes("ABCDEF0123"));
  auto odd = X::try_from_hex(bytes("abc"));
  ASSERT_TRUE(lower.has_value() && upper.has_value() && odd.has_value());
  const Bytes expected = {0xAB, 0xCD, 0xEF, 0x01, 0x23};
  // Named copies keep each buffer alive while the begin and end of its span are read.
  auto l = lower->to_be_bytes();
  auto u = upper->to_be_bytes();
  auto o = odd->to_be_bytes();
  EXPECT_EQ(Bytes(l.span().begin(), l.span().end()), expected);
  EXPECT_EQ(Bytes(u.span().begin(), u.span().end()), expected);
  // An odd number of digits leaves the first one alone in its byte.
  EXPECT_EQ(Bytes(o.span().begin(), o.span().end()), (Bytes{0x0A, 0xBC}));
  auto largest = X::try_from_hex(bytes(n_plus(-1)));
  ASSERT_TRUE(largest.has_value());
  EXPECT_EQ(largest->to_be_bytes().size(), 512u);
}

TEST(SrpX, ValueAndCopiesAreWipedOnRelease) {
  // Declared outside the inner block so that the recorder outlives both values and sees their
  // release.
  std::optional<tev_crypto_rsa::testing::ScopedWipeRecorder> wipes;
  const void* original = nullptr;
  const void* copy = nullptr;
  {
    auto x = X::try_from_hex(bytes("deadbeef"));
    ASSERT_TRUE(x.has_value());
    X second = x->clone();
    // The addresses are noted while the values live; afterwards they are only looked up, never
    // read through.
    original = x->value().be_bytes().data();
    copy = second.value().be_bytes().data();
    EXPECT_NE(original, copy);
    // Recording starts last, so buffers released during parsing and cloning are not counted.
    wipes.emplace();
  }
  wipes->stop();
  EXPECT_TRUE(wipes->wiped(original));
  EXPECT_TRUE(wipes->wiped(copy));
}

// The start hands a copy of x, the identity of the e-mail text and account
// key id, and the method and salt to the exchange; x stays usable.
TEST(SrpX, StartAuthStartsTheExchangeWithTheAccountIdentity) {
  const X x = X::try_from_hex(bytes(n_plus(-1))).value();
  const Bytes a(511, 0x42);
  KdfParameters kdf{"SRPg-4096", "PBES2g-HS256", {1, 2, 3}, 100000};
  std::string first_a;
  // The second pass shows that x can start another exchange. kdf is passed by copy, so its salt is
  // still there too.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Each pass rewinds the script to the same bytes, which is why both must give the same public
    // value.
    tev_random::testing::ScopedScriptedSource source(a);
    auto started = x.start_auth("alice@example.com", "A3-KID", kdf);
    ASSERT_TRUE(started.has_value());
    EXPECT_EQ(started->identity(), tev_srp::VqAuthIdent("alice@example.com", "A3-KID").compute_identifier());
    if (attempt == 0) first_a = started->user_a();
    EXPECT_EQ(started->user_a(), first_a);
  }
  // The same through the exchange's own entry.
  tev_random::testing::ScopedScriptedSource source(a);
  // Uses "SRP-4096" where the loop used "SRPg-4096": the public value is expected to be the same
  // under either name.
  auto direct = tev_srp::X::less_safe_from_bytes_be(x.to_be_bytes().span())
                    .value()
                    .start_auth(tev_srp::VqAuthIdent("alice@example.com", "A3-KID"), "SRP-4096", {1, 2, 3});
  ASSERT_TRUE(direct.has_value());
  EXPECT_EQ(direct->user_a(), first_a);

  // The trailing space shows that the method name must match exactly.
  kdf.method = "SRP-4096 ";
  auto refused = x.start_auth("alice@example.com", "A3-KID", kdf);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(tev_log::to_log_string(refused.error()), "SRP authentication method unsupported");
}

}  // namespace
}  // namespace tev_srp_x
