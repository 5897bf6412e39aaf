/*
 * Tests the exchange against fixed vectors and a recorded transcript, then its refusals, redraws,
 * JSON readers and wiping. Scripted random sources stand in for the real one, so a, and with it A,
 * K and M1, come out the same on each run. Fixture numbers are hex text, which the small helpers
 * turn into bytes, X values and server hex. As each step consumes its state, tests that need
 * several outcomes run the exchange again from the start.
 */
#include "crypto/tev-srp/exchange.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "crypto/tev-crypto-rsa/testing/wipe_recorder.h"
#include "crypto/tev-random/testing/scripted_source.h"
#include "crypto/tev-srp/numbers.h"
#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-log/loggable.h"

namespace tev_srp {
namespace {

using Bytes = std::vector<std::uint8_t>;
using tev_random::testing::ScopedScriptedSource;

// Reads the file anew on each call. If it cannot be opened, parse gets no input and throws, which
// fails the test.
nlohmann::json fixture(const char* name) {
  std::ifstream in(std::string(TEV_SOURCE_DIR) + "/crypto/tev-srp/testdata/" + name);
  return nlohmann::json::parse(in);
}

// Accepts an odd number of digits by adding a zero in front, so "abc" becomes 0a bc.
// BigB::from_str refuses such text, which is why tests of B's form pass their text to it directly.
Bytes hex(const std::string& text) {
  std::string even = text.size() % 2 == 1 ? "0" + text : text;
  return tev_encoding::from_hex(even).value();
}

std::string hex_of(std::span<const std::uint8_t> b) { return tev_encoding::hex(b); }

X x_of(const std::string& text) { return X::less_safe_from_bytes_be(hex(text)).value(); }

std::string text_of(std::span<const Limb> limbs, const Group& group) { return to_server_hex(group.pad(limbs)); }

// RFC 5054 appendix B (1024-bit group, g = 2, SHA-1) through the generic code,
// with the file's a and x.
TEST(SrpExchangeRfc5054, AppendixBValues) {
  const nlohmann::json v = fixture("rfc5054-appendix-b.json");
  std::optional<Group> group = Group::from_parts(hex(v["N"]), 2, Hash::kSha1);
  ASSERT_TRUE(group.has_value());
  EXPECT_EQ(hex_of(internal::multiplier_k(*group)), v["k"]);

  Started started = Started::create(hex(v["a"]), *group);
  EXPECT_EQ(text_of(started.public_a(), *group), v["A"]);

  // Moves *group away, so the later checks cannot use it and build the same group again as g2.
  Exchange<Started> exchange =
      x_of(v["x"]).start_with(std::move(*group), std::move(started), v["I"], hex(v["s"]));
  EXPECT_EQ(exchange.user_a(), v["A"]);
  BigB b = BigB::from_str(v["B"].get<std::string>()).value();
  std::optional<Group> g2 = Group::from_parts(hex(v["N"]), 2, Hash::kSha1);
  const Bytes u = internal::scrambling_u(*g2, exchange.started().public_a(), b.limbs().first(g2->width()));
  EXPECT_EQ(hex_of(u), v["u"]);

  // Three limbs hold the 20-byte SHA-1 value, the same width received_server_user_b works with.
  LimbVector u_limbs(3, 0);
  tev_primitives::limb::limbs_from_big_endian(u, u_limbs);
  // B goes in without a reduction, which premaster_secret allows only for values below N, as the
  // vector's B is. The temporary X lives until the end of this statement, so its limbs stay valid
  // for the call.
  LimbVector s = internal::premaster_secret(*g2, exchange.started(), x_of(v["x"]).limbs(),
                                            b.limbs().first(g2->width()), u_limbs);
  EXPECT_EQ(text_of(s, *g2), v["S"]);

  // The whole step: K hashes the text of the same S.
  auto pending = std::move(exchange).received_server_user_b(b);
  ASSERT_TRUE(pending.has_value());
  const std::string s_text = v["S"];
  Bytes k(SHA_DIGEST_LENGTH);
  SHA1(reinterpret_cast<const unsigned char*>(s_text.data()), s_text.size(), k.data());
  EXPECT_EQ(hex_of(pending->session_key_for_testing()), hex_of(k));
}

// The 4096-bit exchange against the Python transcript (testdata/make_transcript.py):
// A's text, u, S (through K), K, M1, and the session key for the server's M2.
// The cases include x >= 2^4000 and x = N - 1, whose exponent a + u*x needs
// more than 4096 bits (a cut exponent gives another S), S = 0, and an S whose
// text is shorter than 1024 digits.
TEST(SrpExchangeTranscript, MatchesPythonIntegers) {
  const nlohmann::json t = fixture("transcript_4096.json");
  // Counts the cases whose exponent exceeds 4096 bits. The check after the loop fails if the
  // fixture loses them, which would otherwise leave the wide exponent untested unnoticed.
  int wide = 0;
  for (const nlohmann::json& c : t["cases"]) {
    SCOPED_TRACE(c["name"].get<std::string>());
    if (c["exponentNeedsMoreThan4096Bits"].get<bool>()) {
      ++wide;
      EXPECT_TRUE(c["cutExponentChangesS"].get<bool>());
    }
    // Supplies a as the random bytes, so it has to be in place before start_auth draws.
    ScopedScriptedSource source(hex(c["a"]));
    const std::string email = c["email"], kid = c["accountKeyId"];
    auto started = x_of(c["x"]).start_auth(VqAuthIdent(email, kid), "SRP-4096", hex(c["salt"]));
    ASSERT_TRUE(started.has_value());
    // One draw of 511 bytes; a redraw would show up here as 1022.
    EXPECT_EQ(source.consumed(), 511u);
    EXPECT_EQ(started->identity(), c["identity"]);
    EXPECT_EQ(started->user_a(), c["userA"]);

    BigB b = BigB::from_str(c["userB"].get<std::string>()).value();
    const Group group = Group::rfc5054_4096();
    // All of B's limbs can be passed because this group is as wide as BigB itself.
    EXPECT_EQ(hex_of(internal::scrambling_u(group, started->started().public_a(), b.limbs())), c["u"]);

    auto pending = std::move(*started).received_server_user_b(b);
    ASSERT_TRUE(pending.has_value());
    const std::string s_text = c["S"];
    Bytes k(SHA256_DIGEST_LENGTH);
    SHA256(reinterpret_cast<const unsigned char*>(s_text.data()), s_text.size(), k.data());
    // First confirms that the fixture's S and K belong together, so that the next line, which
    // compares K, also vouches for the S computed inside the exchange.
    EXPECT_EQ(hex_of(k), c["K"]);
    EXPECT_EQ(hex_of(pending->session_key_for_testing()), c["K"]);
    EXPECT_EQ(pending->client_verify_hash(), c["M1"]);
    // 32 bytes are 256 bits, and at 6 bits a character that takes 43 characters without padding.
    EXPECT_EQ(pending->client_verify_hash().size(), 43u);

    auto key = std::move(*pending).received_server_hash(ServerHash::from_str(c["M2"].get<std::string>()).value());
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(hex_of(key->span()), c["K"]);
  }
  EXPECT_EQ(wide, 2);
}

// One scripted a and x; the exchange up to M1 for a method and a B text.
struct ExchangeRun {
  // Empty when the run got as far as M1. After a failure, user_a is still filled if the exchange
  // had started, and m1 is empty.
  std::optional<Error> error;
  std::string user_a;
  std::string m1;
};

// Identity, salt, a and x are fixed, so two runs can differ in m1 only through the method or B.
// The identity and salt are not those of the fixture case, so m1 is compared between runs and not
// with the transcript.
ExchangeRun run(std::string_view method, std::string_view b_text) {
  const nlohmann::json c = fixture("transcript_4096.json")["cases"][0];
  ScopedScriptedSource source(hex(c["a"]));
  auto started = x_of(c["x"]).start_auth(VqAuthIdent("e@example.com", "A3-K"), method, Bytes{1, 2, 3});
  if (!started) return {started.error(), "", ""};
  ExchangeRun r{std::nullopt, started->user_a(), ""};
  auto b = BigB::from_str(b_text);
  if (!b) return {b.error(), r.user_a, ""};
  auto pending = std::move(*started).received_server_user_b(*b);
  if (!pending) return {pending.error(), r.user_a, ""};
  r.m1 = pending->client_verify_hash();
  return r;
}

TEST(SrpExchangeChecks, MethodsAndServerValues) {
  const std::string b1 = "01";
  const ExchangeRun base = run("SRP-4096", b1);
  ASSERT_FALSE(base.error.has_value());
  const ExchangeRun g_variant = run("SRPg-4096", b1);
  EXPECT_EQ(g_variant.user_a, base.user_a);
  EXPECT_EQ(g_variant.m1, base.m1);

  const Error unsupported(Error::Kind::UnsupportedSrpMethod);
  const Error bad_b(Error::Kind::InvalidUserB);
  // Case, a space on either side, another size and an empty name are all refused, so the method is
  // neither trimmed nor folded.
  for (std::string_view method : {"srp-4096", "SRP-4096 ", " SRP-4096", "SRP-2048", ""}) {
    EXPECT_EQ(run(method, b1).error, unsupported) << method;
  }
  EXPECT_EQ(tev_log::to_log_string(unsupported), "SRP authentication method unsupported");

  const std::string n_text = tev_encoding::hex(Bytes(kGroup4096N.begin(), kGroup4096N.end()));
  Bytes n_plus_1(kGroup4096N.begin(), kGroup4096N.end());
  // N ends in eight 0xff bytes after 0x99: N + 1 ends in 0x9a and eight zeros.
  for (std::size_t i = 504; i < 512; ++i) n_plus_1[i] = 0;
  // Adding 1 turns the last eight bytes, 504 to 511, to zero and carries into byte 503, where the
  // carry stops.
  n_plus_1[503] += 1;
  struct Case {
    std::string b;
    bool accepted;
  };
  // Covers both ways to be refused: text that does not decode or is too long fails in from_str,
  // while "00" and N decode well and fail the test for a zero residue.
  const Case cases[] = {
      {"00", false},
      {n_text, false},                              // B = N
      {tev_encoding::hex(n_plus_1), true},          // residue 1
      {std::string(1022, '0') + "01", true},        // 1024 digits
      {std::string(1022, '0') + "1", false},        // 1023 digits: odd length
      {"0" + std::string(1024, '0') + "1", false},  // 1026 digits: 513 bytes
      {"1", false},
      {"zz", false},
      {"AB", true},  // upper case
  };
  for (const Case& c : cases) {
    const ExchangeRun r = run("SRP-4096", c.b);
    EXPECT_EQ(!r.error.has_value(), c.accepted) << c.b.size() << " " << c.b.substr(0, 8);
    if (!c.accepted) {
      EXPECT_EQ(r.error, bad_b);
    }
  }
  // B = N + 1 computes with residue 1, but u and M1 hash B as received.
  EXPECT_NE(run("SRP-4096", tev_encoding::hex(n_plus_1)).m1, base.m1);
  // Leading zero digits do not change M1; case does not either.
  EXPECT_EQ(run("SRP-4096", std::string(1022, '0') + "01").m1, base.m1);
  // Compares letters of both cases, as the digits in the earlier values would not show a
  // difference.
  EXPECT_EQ(run("SRP-4096", "ab").m1, run("SRP-4096", "AB").m1);
  EXPECT_EQ(tev_log::to_log_string(bad_b), "Incorrect user B received from the server");
}

TEST(SrpExchangeChecks, ServerProofLengthAndValue) {
  const nlohmann::json c = fixture("transcript_4096.json")["cases"][0];
  const Bytes m2 = tev_encoding::from_base64url(c["M2"].get<std::string>()).value();
  // Runs the whole exchange for each proof text, because a failed proof consumes the pending
  // state. With a scripted, the expected M2 is the same each time.
  auto attempt = [&](const std::string& text) -> std::optional<Error> {
    ScopedScriptedSource source(hex(c["a"]));
    const std::string email = c["email"], kid = c["accountKeyId"];
    auto started = x_of(c["x"]).start_auth(VqAuthIdent(email, kid), "SRP-4096", hex(c["salt"]));
    auto pending = std::move(started.value()).received_server_user_b(BigB::from_str(c["userB"].get<std::string>()).value());
    auto hash = ServerHash::from_str(text);
    if (!hash) return hash.error();
    auto key = std::move(pending.value()).received_server_hash(std::move(*hash));
    if (!key) return key.error();
    return std::nullopt;
  };
  // The variants below index byte 31 and take the first 31 bytes, so they rely on this length.
  ASSERT_EQ(m2.size(), 32u);
  Bytes flipped = m2;
  // Changes one bit of the last byte, so a comparison that stopped early would accept it.
  flipped.at(31) ^= 1;
  Bytes longer = m2;
  // The first 32 bytes still match, so only the length can refuse this one.
  longer.push_back(0);
  const Error bad(Error::Kind::InvalidServerHash);
  EXPECT_EQ(attempt(tev_encoding::base64url(m2)), std::nullopt);
  EXPECT_EQ(attempt(tev_encoding::base64url(m2) + "="), std::nullopt);
  EXPECT_EQ(attempt(tev_encoding::base64url(std::span(m2).first(31))), bad);
  EXPECT_EQ(attempt(tev_encoding::base64url(longer)), bad);
  EXPECT_EQ(attempt(tev_encoding::base64url(flipped)), bad);
  // Fails while decoding, before any comparison, yet reports the same error as a wrong proof.
  EXPECT_EQ(attempt("not*base64"), bad);
  EXPECT_EQ(tev_log::to_log_string(bad), "Server hash was invalid, shared key mismatch");
}

TEST(SrpExchangeJson, ReadersFailWithTheErrorTexts) {
  EXPECT_TRUE(tev_json::from_text<BigB>("\"0a1B\"").has_value());
  // Decodes to the three bytes 1, 2, 3. The reader accepts them because the length is checked only
  // against M2.
  EXPECT_TRUE(tev_json::from_text<ServerHash>("\"AQID\"").has_value());
  auto b = tev_json::from_text<BigB>("\"abc\"");
  ASSERT_FALSE(b.has_value());
  EXPECT_EQ(b.error().message(), "Incorrect user B received from the server");
  auto h = tev_json::from_text<ServerHash>("\"a.b\"");
  ASSERT_FALSE(h.has_value());
  EXPECT_EQ(h.error().message(), "Server hash was invalid, shared key mismatch");
  // Not a string: the reader's own type error.
  EXPECT_FALSE(tev_json::from_text<BigB>("12").has_value());
}

TEST(SrpExchangeStart, PrivateValueDrawsAndX) {
  const nlohmann::json c = fixture("transcript_4096.json")["cases"][0];
  // a = 0 and a = 1 are drawn again.
  Bytes script(511, 0);
  // The script holds three draws one after the other: 0, then 1, then the fixture's a, 1533 bytes
  // in total.
  Bytes one(511, 0);
  one.back() = 1;
  script.insert(script.end(), one.begin(), one.end());
  const Bytes a = hex(c["a"]);
  script.insert(script.end(), a.begin(), a.end());
  {
    ScopedScriptedSource source(script);
    auto started = x_of(c["x"]).start_auth(VqAuthIdent("e@example.com", "k"), "SRP-4096", {});
    ASSERT_TRUE(started.has_value());
    EXPECT_EQ(source.consumed(), 3 * 511u);
    // Equal to the transcript although identity and salt differ, since A depends on a and the
    // group alone.
    EXPECT_EQ(started->user_a(), c["userA"]);
  }
  {
    tev_random::testing::ScopedFailingSource failing;
    auto started = x_of(c["x"]).start_auth(VqAuthIdent("e@example.com", "k"), "SRP-4096", {});
    ASSERT_FALSE(started.has_value());
    EXPECT_EQ(started.error(), Error(Error::Kind::RngError));
    EXPECT_EQ(tev_log::to_log_string(started.error()), "RngError");
  }
  EXPECT_TRUE(X::less_safe_from_bytes_be(Bytes(512, 0xff)).has_value());
  // The value is 0 and would fit, so this shows that the byte count is what is limited.
  auto too_long = X::less_safe_from_bytes_be(Bytes(513, 0));
  ASSERT_FALSE(too_long.has_value());
  EXPECT_EQ(tev_log::to_log_string(too_long.error()), "InvalidSrpX");
}

TEST(SrpExchangeSecrets, AXAndKAreWipedWhenReleased) {
  const nlohmann::json c = fixture("transcript_4096.json")["cases"][0];
  std::optional<tev_crypto_rsa::testing::ScopedWipeRecorder> wipes;
  const void* a = nullptr;
  const void* x = nullptr;
  const void* k = nullptr;
  {
    ScopedScriptedSource source(hex(c["a"]));
    X secret = x_of(c["x"]);
    // The address is taken before any move. The test counts on each move handing over the same
    // buffer, so that this address still names x when the last state is destroyed.
    x = secret.limbs().data();
    auto started = std::move(secret).start_auth(VqAuthIdent("e@example.com", "k"), "SRP-4096", {});
    a = started->started().a().data();
    auto pending = std::move(*started).received_server_user_b(BigB::from_str("02").value());
    k = pending->session_key_for_testing().data();
    // Recording starts once the three addresses are known, so an earlier wipe of memory since
    // reused at one of them cannot pass for the expected one.
    wipes.emplace();
    // A wrong proof: the exchange ends, K is not handed out.
    EXPECT_FALSE(std::move(*pending).received_server_hash(ServerHash::from_str("AAAA").value()).has_value());
  }
  // Stops only after the block has closed, when the states and their buffers are gone. The
  // pointers are no longer valid to read and serve only to look up the recorded wipes.
  wipes->stop();
  EXPECT_TRUE(wipes->wiped(a));
  EXPECT_TRUE(wipes->wiped(x));
  EXPECT_TRUE(wipes->wiped(k));

  // An unsupported method wipes x at once.
  X secret = x_of(c["x"]);
  x = secret.limbs().data();
  wipes.emplace();
  EXPECT_FALSE(std::move(secret).start_auth(VqAuthIdent("e", "k"), "nope", {}).has_value());
  // Stops while secret is still in scope, so the wipe seen here happened inside start_auth and not
  // at the end of the test.
  wipes->stop();
  EXPECT_TRUE(wipes->wiped(x));
}

}  // namespace
}  // namespace tev_srp
