/*
 * Checks OAEP at three levels: whole decryptions through an RSA key pair against Wycheproof
 * vectors, mgf1 against OpenSSL, and the encoder, decoder and padding check on their own. Faulty
 * blocks are assembled by build_em, which masks them with the same mgf1 that the decoder uses, so
 * a fault reaches the padding check exactly as it was written. The independent evidence for mgf1
 * therefore comes from the OpenSSL comparison and the vectors. Decoding changes its buffer, which
 * the tests allow for in the order of their steps.
 */
#include "crypto/tev-primitives/oaep.h"

#include <gtest/gtest.h>
#include <openssl/rsa.h>

#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "crypto/tev-primitives/bignum_test_util.h"
#include "crypto/tev-primitives/rsa_key_pair.h"

namespace tev_primitives::rsa {
namespace {

using namespace tev_primitives::testing;
using Bytes = std::vector<std::uint8_t>;

// Every "valid" Wycheproof case with the empty label decrypts to its message;
// every "invalid" case fails. Valid cases encrypted under a non-empty label
// must fail too, since this system's OAEP always uses the empty label.
void run_wycheproof(const std::string& file, const OaepEncoding& encoding) {
  const Bytes raw = read_testdata(file);
  ASSERT_FALSE(raw.empty()) << file;
  const nlohmann::json doc = nlohmann::json::parse(raw.begin(), raw.end());
  int decrypted = 0, refused = 0;
  for (const auto& group : doc["testGroups"]) {
    // A group's cases share one private key, so it is parsed once here; a key that fails to load
    // ends the run instead of counting as refused cases.
    auto kp = keypair::RsaKeyPair::from_pkcs8(from_hex(group["privateKeyPkcs8"].get<std::string>()));
    ASSERT_TRUE(kp) << file << ": " << kp.error().description();
    for (const auto& t : group["tests"]) {
      const int id = t["tcId"].get<int>();
      const Bytes ct = from_hex(t["ct"].get<std::string>());
      const Bytes msg = from_hex(t["msg"].get<std::string>());
      const bool empty_label = t["label"].get<std::string>().empty();
      const std::string result = t["result"].get<std::string>();
      auto pt = kp->decrypt_oaep_bytes_less_safe(encoding, ct);
      // Any result other than "valid" lands in the branch that demands failure, as does a valid
      // case with a label.
      if (result == "valid" && empty_label) {
        ASSERT_TRUE(pt) << file << " tcId " << id;
        EXPECT_EQ(Bytes(pt->span().begin(), pt->span().end()), msg) << file << " tcId " << id;
        ++decrypted;
      } else {
        EXPECT_FALSE(pt) << file << " tcId " << id << " (" << result << ")";
        if (!pt) {
          EXPECT_EQ(pt.error(), Unspecified{});
        }
        ++refused;
      }
    }
  }
  // Both counters must move, or a file with no usable cases of one kind would pass without testing
  // it.
  EXPECT_GT(decrypted, 0);
  EXPECT_GT(refused, 0);
}

TEST(OaepWycheproof, Rsa2048Sha1) {
  run_wycheproof("rsa_oaep_2048_sha1_mgf1sha1_test.json", RSA_OAEP_2048_8192_SHA1_FOR_LEGACY_USE_ONLY);
}
TEST(OaepWycheproof, Rsa2048Sha256) {
  run_wycheproof("rsa_oaep_2048_sha256_mgf1sha256_test.json", RSA_OAEP_2048_8192_SHA256);
}
TEST(OaepWycheproof, Rsa3072Sha256) {
  run_wycheproof("rsa_oaep_3072_sha256_mgf1sha256_test.json", RSA_OAEP_2048_8192_SHA256);
}

TEST(Mgf1, MatchesOpenSsl) {
  for (bool sha1 : {false, true}) {
    const digest::Algorithm& alg = sha1 ? digest::SHA1_FOR_LEGACY_USE_ONLY : digest::SHA256;
    // The lengths lie around the block sizes: 20 and 32 are one whole SHA-1 and SHA-256 block, 33
    // spills one byte into a second SHA-256 block, and 223 is the DB length for k = 256 with
    // SHA-256.
    for (std::size_t len : {std::size_t{1}, std::size_t{20}, std::size_t{32}, std::size_t{33}, std::size_t{223}}) {
      const Bytes seed = random_bytes(37);
      Bytes expected(len);
      // OpenSSL's own MGF1 is the oracle (deprecated as a public call only).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
      ASSERT_EQ(PKCS1_MGF1(expected.data(), static_cast<long>(len), seed.data(), static_cast<long>(seed.size()),
                           oaep_md(sha1)),
                0);
#pragma GCC diagnostic pop
      // Starting from random bytes tells XORing apart from overwriting, which a zeroed buffer
      // would not.
      Bytes out = random_bytes(len);
      const Bytes before = out;
      mgf1(alg, seed, out);
      for (std::size_t i = 0; i < len; ++i) out[i] ^= before[i];  // XORed in place
      EXPECT_EQ(out, expected) << len;
    }
  }
}

// EM built by hand: Y, masked seed, masked DB for a 2048-bit size.
struct EmParts {
  std::uint8_t y = 0x00;
  Bytes lhash;
  Bytes ps;
  std::uint8_t separator = 0x01;
  // When false, the separator byte is left out altogether and `ps` has to be one byte longer to
  // fill DB.
  bool has_separator = true;
  Bytes message;
};

// Follows the encoder's masking order but takes the parts as given, so it can produce blocks that
// oaep_encode would not.
Bytes build_em(const OaepEncoding& enc, const EmParts& parts, std::size_t k) {
  const std::size_t hlen = enc.digest_algorithm().output_len;
  Bytes db = parts.lhash;
  db.insert(db.end(), parts.ps.begin(), parts.ps.end());
  if (parts.has_separator) db.push_back(parts.separator);
  db.insert(db.end(), parts.message.begin(), parts.message.end());
  // The parts must fill DB exactly, 256 - 32 - 1 = 223 bytes for SHA-256 at k = 256. A case of the
  // wrong size is a mistake in the test and stops it.
  if (db.size() != k - hlen - 1) std::abort();
  Bytes seed = random_bytes(hlen);
  mgf1(enc.digest_algorithm(), seed, db);
  mgf1(enc.digest_algorithm(), db, seed);
  Bytes em = {parts.y};
  em.insert(em.end(), seed.begin(), seed.end());
  em.insert(em.end(), db.begin(), db.end());
  return em;
}

TEST(OaepDecode, PaddingCases) {
  const OaepEncoding& enc = RSA_OAEP_2048_8192_SHA256;
  const std::size_t k = 256, hlen = 32, db_len = k - hlen - 1;
  const digest::Digest empty = digest::digest(digest::SHA256, {});
  const Bytes lhash(empty.as_bytes().begin(), empty.as_bytes().end());
  Bytes bad_lhash = lhash;
  bad_lhash[31] ^= 1;
  // Starts from a valid block and lets `f` spoil one aspect of it. The zero run is 223 - 32 - 1 -
  // 4 = 186 bytes, and a change of message length in `f` must be balanced in `ps`.
  auto with = [&](std::function<void(EmParts&)> f) {
    EmParts p;
    p.lhash = lhash;
    p.message = {0x00, 0x01, 0x02, 0x00};  // messages may hold 0x00 and 0x01
    p.ps = Bytes(db_len - hlen - 1 - p.message.size(), 0);
    f(p);
    return p;
  };
  struct Case {
    std::string name;
    EmParts parts;
    bool valid;
  } cases[] = {
      {"valid", with([](EmParts&) {}), true},
      {"empty PS", with([&](EmParts& p) { p.ps.clear(); p.message = random_bytes(db_len - hlen - 1); }), true},
      {"empty message", with([&](EmParts& p) { p.message.clear(); p.ps = Bytes(db_len - hlen - 1, 0); }), true},
      {"first byte not zero", with([](EmParts& p) { p.y = 0x01; }), false},
      {"wrong label hash", with([&](EmParts& p) { p.lhash = bad_lhash; }), false},
      {"non-zero PS byte", with([](EmParts& p) { p.ps[p.ps.size() / 2] = 0x02; }), false},
      {"separator 0x02", with([](EmParts& p) { p.separator = 0x02; }), false},
      {"no separator", with([&](EmParts& p) {
         p.has_separator = false;
         p.message.clear();
         // The 191 zeros also take the separator's place, so the scan reaches the end of DB still
         // looking.
         p.ps = Bytes(db_len - hlen, 0);
       }),
       false},
  };
  for (const Case& c : cases) {
    // Each case needs its own block because oaep_decode unmasks it in place.
    Bytes em = build_em(enc, c.parts, k);
    auto msg = oaep_decode(enc, em, k, 2048);
    EXPECT_EQ(msg.has_value(), c.valid) << c.name;
    if (msg) {
      EXPECT_EQ(Bytes(msg->begin(), msg->end()), c.parts.message) << c.name;
    } else {
      EXPECT_EQ(msg.error(), Unspecified{});
    }
  }
  // Lengths other than k are refused before anything is read.
  Bytes em = build_em(enc, cases[0].parts, k);
  // The refused call leaves the block masked, so the next line can still decode the same buffer.
  EXPECT_FALSE(oaep_decode(enc, em, k - 1, 2048));
  EXPECT_TRUE(oaep_decode(enc, em, k, 2041)) << "2041 bits also has k = 256";
}

// Calls the check directly on unmasked DBs with a 4-byte hash, which keeps the positions easy to
// follow. In the first case the separator is at index 6 of 9 bytes, so the length is 9 - 6 - 1 =
// 2.
TEST(OaepPaddingCheck, Table) {
  const std::uint8_t lhash[4] = {9, 8, 7, 6};
  struct Case {
    std::string name;
    std::uint8_t y;
    Bytes db;
    int expected;
    std::size_t mlen;
  } cases[] = {
      {"message after zeros", 0, {9, 8, 7, 6, 0, 0, 1, 5, 5}, 1, 2},
      {"empty message", 0, {9, 8, 7, 6, 0, 1}, 1, 0},
      {"separator right after lHash", 0, {9, 8, 7, 6, 1, 0, 1}, 1, 2},
      {"y non-zero", 1, {9, 8, 7, 6, 1, 5}, 0, 0},
      {"lHash differs", 0, {9, 8, 7, 7, 1, 5}, 0, 0},
      {"no separator", 0, {9, 8, 7, 6, 0, 0}, 0, 0},
      {"garbage before separator", 0, {9, 8, 7, 6, 0, 3, 1, 5}, 0, 0},
      {"DB no longer than lHash", 0, {9, 8, 7, 6}, 0, 0},
      {"DB shorter than lHash (never read past its end)", 0, {9, 8}, 0, 0},
  };
  for (const Case& c : cases) {
    // A value that no case expects, so a success that failed to store the length would show.
    std::size_t mlen = 12345;
    EXPECT_EQ(RSA_padding_check_oaep(&mlen, c.y, c.db.data(), c.db.size(), lhash, 4), c.expected) << c.name;
    if (c.expected == 1) {
      EXPECT_EQ(mlen, c.mlen) << c.name;
    }
  }
}

// Reports failure without touching the span, to show that oaep_encode passes the error on instead
// of returning a block with an all-zero seed.
class FailingRandom final : public rand::SecureRandom {
 public:
  tev::Result<void, Unspecified> fill(std::span<std::uint8_t>) const override {
    return tev::Err(Unspecified{});
  }
};

TEST(OaepEncode, SizesSeedsAndRandomFailure) {
  rand::SystemRandom rng;
  const Bytes msg = {1, 2, 3};
  auto a = oaep_encode(RSA_OAEP_2048_8192_SHA256, msg, 2048, rng);
  auto b = oaep_encode(RSA_OAEP_2048_8192_SHA256, msg, 2048, rng);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size(), 256u);
  EXPECT_EQ((*a)[0], 0x00);
  // Compared before the decoding below, which overwrites both blocks with their unmasked form.
  EXPECT_FALSE(a->equals(b->span())) << "fresh seed each time";
  for (auto* em : {&*a, &*b}) {
    auto decoded = oaep_decode(RSA_OAEP_2048_8192_SHA256, em->span(), 256, 2048);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(Bytes(decoded->begin(), decoded->end()), msg);
  }
  EXPECT_FALSE(oaep_encode(RSA_OAEP_2048_8192_SHA256, msg, 2048, FailingRandom()));
  // The longest message is k - 2 * hlen - 2 bytes: 190 for SHA-256 and, with its 20-byte output,
  // 214 for SHA-1. One byte more must be refused.
  EXPECT_TRUE(oaep_encode(RSA_OAEP_2048_8192_SHA256, Bytes(190, 7), 2048, rng));
  EXPECT_FALSE(oaep_encode(RSA_OAEP_2048_8192_SHA256, Bytes(191, 7), 2048, rng));
  EXPECT_TRUE(oaep_encode(RSA_OAEP_2048_8192_SHA1_FOR_LEGACY_USE_ONLY, Bytes(214, 7), 2048, rng));
  EXPECT_FALSE(oaep_encode(RSA_OAEP_2048_8192_SHA1_FOR_LEGACY_USE_ONLY, Bytes(215, 7), 2048, rng));
  EXPECT_TRUE(oaep_encode(RSA_OAEP_2048_8192_SHA256, {}, 2048, rng));
}

TEST(SystemRandom, FillsAndAcceptsEmpty) {
  rand::SystemRandom rng;
  EXPECT_TRUE(rng.fill({}));
  Bytes a(32, 0), b(32, 0);
  ASSERT_TRUE(rng.fill(a));
  ASSERT_TRUE(rng.fill(b));
  // Two equal 32-byte draws, or an all-zero one, are too unlikely from a working generator to make
  // this test flaky.
  EXPECT_NE(a, b);
  EXPECT_NE(a, Bytes(32, 0));
}

}  // namespace
}  // namespace tev_primitives::rsa
