#include "sdk/tev-sdk-throttle-token/throttle_token_source.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "foundation/tev-base/settings.h"
#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-log/loggable.h"

namespace tev_sdk_throttle_token {
namespace {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::seconds;

// The test clock: seconds and nanoseconds since the epoch.
std::atomic<std::int64_t> g_now_ns{0};
tev_now::SystemTime test_clock() { return tev_now::SystemTime(std::chrono::nanoseconds(g_now_ns.load())); }

class ScopedClock {
 public:
  explicit ScopedClock(std::int64_t unix_seconds) {
    set(unix_seconds);
    previous_ = tev_now::set_clock_for_testing(&test_clock);
  }
  ~ScopedClock() { tev_now::set_clock_for_testing(previous_); }
  static void set(std::int64_t unix_seconds, std::int64_t ns = 0) {
    g_now_ns.store(unix_seconds * 1000000000 + ns);
  }

 private:
  tev_now::Clock previous_;
};

const Bytes kSeed = [] {
  Bytes b(32);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(3 * i + 1);
  return b;
}();

ThrottleTokenSource make_source(std::string kid = "kid-1") {
  return ThrottleTokenSource(ThrottleSecret{tev::SecretBytes(kSeed), std::move(kid)});
}

// PAE, written here apart from the library's.
Bytes test_pae(const std::vector<std::string>& pieces) {
  Bytes out;
  auto le64 = [&](std::uint64_t n) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
  };
  le64(pieces.size());
  for (const std::string& p : pieces) {
    le64(p.size());
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

struct Decoded {
  nlohmann::json claims;
  nlohmann::json footer;
  std::string claims_text;
  bool signature_valid = false;
};

// Splits a token and checks its signature with OpenSSL's Ed25519.
Decoded decode(const std::string& token) {
  Decoded d;
  EXPECT_EQ(token.rfind("v4.public.", 0), 0u);
  const std::size_t dot = token.find('.', 10);
  EXPECT_NE(dot, std::string::npos);
  const Bytes body = tev_encoding::from_base64url(token.substr(10, dot - 10)).value();
  const Bytes footer = tev_encoding::from_base64url(token.substr(dot + 1)).value();
  EXPECT_GT(body.size(), 64u);
  d.claims_text.assign(body.begin(), body.end() - 64);
  const std::string footer_text(footer.begin(), footer.end());
  d.claims = nlohmann::json::parse(d.claims_text);
  d.footer = nlohmann::json::parse(footer_text);
  EVP_PKEY* key = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, kSeed.data(), kSeed.size());
  Bytes pub(32);
  std::size_t len = 32;
  EVP_PKEY_get_raw_public_key(key, pub.data(), &len);
  EVP_PKEY_free(key);
  EVP_PKEY* verifier = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, pub.data(), pub.size());
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  const Bytes m2 = test_pae({"v4.public.", d.claims_text, footer_text,
                             std::string(tev::settings::kThrottleTokenImplicitAssertion)});
  d.signature_valid = EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, verifier) == 1 &&
                      EVP_DigestVerify(ctx, body.data() + body.size() - 64, 64, m2.data(), m2.size()) == 1;
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(verifier);
  return d;
}

TEST(ThrottleTokenSource, TokenHasTheClaimsFooterAndSignature) {
  ScopedClock clock(1735787045);  // 2025-01-02T03:04:05Z
  ScopedClock::set(1735787045, 987654321);
  ThrottleTokenSource source = make_source("zVhMiPBP9fRf \"quoted\"");
  auto token = source.get();
  ASSERT_TRUE(token.has_value());
  const Decoded d = decode(*token);
  EXPECT_TRUE(d.signature_valid);
  EXPECT_EQ(d.claims, nlohmann::json({{"iat", "2025-01-02T03:04:05Z"}, {"exp", "2025-01-02T04:04:05Z"}}));
  EXPECT_EQ(d.claims.size(), 2u);  // no nbf, iss, sub, aud or jti
  EXPECT_EQ(d.footer, nlohmann::json({{"kid", "zVhMiPBP9fRf \"quoted\""}}));
  EXPECT_EQ(token->find(std::string(tev::settings::kThrottleTokenImplicitAssertion)), std::string::npos);
  EXPECT_EQ(std::string(tev::settings::kThrottleTokenImplicitAssertion).size(), 19u);
}

TEST(ThrottleTokenSource, CachedUntilThreeHundredSecondsBeforeExpiry) {
  const std::int64_t t0 = 1735787045;
  ScopedClock clock(t0);
  ThrottleTokenSource source = make_source();
  const std::string first = source.get().value();
  EXPECT_EQ(decode(first).claims["iat"], "2025-01-02T03:04:05Z");

  ScopedClock::set(t0 + 3600 - 301);
  EXPECT_EQ(source.get().value(), first);
  ScopedClock::set(t0 + 3600 - 301, 999999999);
  EXPECT_EQ(source.get().value(), first);

  ScopedClock::set(t0 + 3600 - 300);
  const std::string second = source.get().value();
  EXPECT_NE(second, first);
  EXPECT_EQ(decode(second).claims["iat"], "2025-01-02T03:59:05Z");
  EXPECT_EQ(decode(second).claims["exp"], "2025-01-02T04:59:05Z");
  // The new token is the cached one now.
  EXPECT_EQ(source.get().value(), second);

  // regenerate signs again whatever the cache holds.
  ScopedClock::set(t0 + 3600 - 200);
  const std::string third = source.regenerate().value();
  EXPECT_NE(third, second);
  EXPECT_EQ(source.get().value(), third);
}

TEST(ThrottleTokenSource, ConcurrentCallersOnADueCacheAllGetValidTokens) {
  ScopedClock clock(1735787045);
  ThrottleTokenSource source = make_source();
  (void)source.get().value();
  ScopedClock::set(1735787045 + 3400);  // due
  std::vector<std::string> tokens(16);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    threads.emplace_back([&, i] { tokens[i] = source.get().value_or("failed"); });
  }
  for (std::thread& t : threads) t.join();
  for (const std::string& token : tokens) {
    const Decoded d = decode(token);
    EXPECT_TRUE(d.signature_valid);
    EXPECT_EQ(d.claims["iat"], "2025-01-02T04:00:45Z");
  }
  EXPECT_EQ(decode(source.get().value()).claims["iat"], "2025-01-02T04:00:45Z");
}

TEST(ThrottleTokenError, DisplayTexts) {
  EXPECT_EQ(tev_log::to_log_string(ThrottleTokenError::invalid_token()),
            "service account token's throttle token is invalid. please create a new service account token: "
            "error parsing paseto token");
  EXPECT_EQ(ThrottleTokenError::footer().display(), "internal error: failed to serialize token footer");
  EXPECT_EQ(ThrottleTokenError::expiration().display(), "internal error: failed to compute token expiration");
}

}  // namespace
}  // namespace tev_sdk_throttle_token
