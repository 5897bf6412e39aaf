/*
 * Tests the RSA keys against OpenSSL in both directions, so an error made alike in the library's
 * sealing and opening would still show. The helpers turn JWK and envelope texts into objects and
 * throw when a fixture is unusable. The remaining tests pin down the order of the refusals, the
 * size limits and the wiping of private components. Tests that need a damaged key change a copy of
 * the shared one.
 */
#include "crypto/tev-crypto-rsa/rsa_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "crypto/tev-crypto-rsa/testing/openssl_fixtures.h"
#include "crypto/tev-crypto-rsa/testing/wipe_recorder.h"
#include "foundation/tev-log/loggable.h"

namespace tev_crypto_rsa {
namespace {

using testing::as_bytes;
using testing::b64url;
using testing::Bytes;
using testing::OpensslRsaKey;
using Kind = tev_crypto::Error::Kind;

// Generated once per process, since making an RSA key is slow. It is const because the tests share
// it.
const OpensslRsaKey& key2048() {
  static const OpensslRsaKey k = OpensslRsaKey::generate(2048);
  return k;
}

// Throws because GoogleTest's ASSERT macros work only in functions returning void; GoogleTest
// reports the exception as a failure of the running test.
RsaKeyPair pair_from(const std::string& jwk_text) {
  auto jwk = tev_jose_keys::rsa::JwkRsa::from_text(jwk_text);
  if (!jwk.has_value()) throw std::runtime_error(jwk.error().display());
  auto pair = RsaKeyPair::from_jwk(std::move(jwk).value());
  if (!pair.has_value()) throw std::runtime_error(tev_log::to_log_string(pair.error()));
  return std::move(pair).value();
}

tev_crypto_jweb::JweB envelope(const std::string& text) {
  auto e = tev_crypto_jweb::JweB::from_text(text);
  if (!e.has_value()) throw std::runtime_error("bad envelope");
  return std::move(e).value();
}

TEST(RsaKeyPair, OpensOpensslOaepEnvelopesOfBothVariants) {
  for (bool sha256 : {false, true}) {
    const char* alg = sha256 ? "RSA-OAEP-256" : "RSA-OAEP";
    RsaKeyPair pair = pair_from(key2048().private_jwk("ks1", alg));
    EXPECT_EQ(pair.algorithm(), sha256 ? KeyAlgorithm::RSAOAEP256 : KeyAlgorithm::RSAOAEP);
    const std::string secret = "a vault key's JSON text";
    auto opened = pair.decrypt(envelope(testing::oaep_envelope(key2048(), "ks1", sha256, as_bytes(secret))));
    ASSERT_TRUE(opened.has_value()) << alg << ": " << tev_log::to_log_string(opened.error());
    EXPECT_EQ(std::string(opened->span().begin(), opened->span().end()), secret);
  }
}

TEST(RsaPublicKey, EncryptsWhatOpensslDecryptsWithExactlyFourMembers) {
  for (bool sha256 : {false, true}) {
    auto jwk = tev_jose_keys::rsa::JwkRsaPublicKey::from_text(
        key2048().public_jwk("ks1", sha256 ? "RSA-OAEP-256" : "RSA-OAEP"));
    ASSERT_TRUE(jwk.has_value());
    auto key = RsaPublicKey::try_from(*jwk);
    ASSERT_TRUE(key.has_value()) << tev_log::to_log_string(key.error());
    const Bytes plain = testing::random_bytes(32);
    auto a = key->encrypt(plain);
    auto b = key->encrypt(plain);
    ASSERT_TRUE(a.has_value() && b.has_value());
    EXPECT_NE(a->data, b->data);  // fresh seeds
    // An OAEP ciphertext is as long as the modulus: 2048 / 8 = 256 bytes, whatever the plaintext
    // length.
    EXPECT_EQ(a->data->size(), 256u);
    EXPECT_EQ(key2048().oaep_decrypt(*a->data, sha256), plain);
    auto json = a->to_json_string();
    ASSERT_TRUE(json.has_value());
    // Fixes the order of the members as well as their values.
    const std::string expected_prefix = std::string(R"({"cty":"vq+jwk+json","kid":"ks1","enc":")") +
                                        (sha256 ? "RSA-OAEP-256" : "RSA-OAEP") + R"(","data":")";
    EXPECT_EQ(json->rfind(expected_prefix, 0), 0u) << *json;
    // One colon per member, as none of the values contains one. A fifth member, such as "iv",
    // would raise the count.
    EXPECT_EQ(std::count(json->begin(), json->end(), ':'), 4);
    // The key pair of the same kid opens both.
    RsaKeyPair pair = pair_from(key2048().private_jwk("ks1", sha256 ? "RSA-OAEP-256" : "RSA-OAEP"));
    EXPECT_TRUE(pair.decrypt(*a).has_value());
    EXPECT_TRUE(pair.decrypt(*b).has_value());
  }
}

TEST(RsaPublicKey, LongestPlaintextPerVariant) {
  // OAEP leaves k - 2 * hash - 2 bytes for the plaintext. With k = 256 that is 256 - 64 - 2 = 190
  // for SHA-256 and 256 - 40 - 2 = 214 for SHA-1.
  const std::pair<bool, std::size_t> cases[] = {{true, 190}, {false, 214}};
  for (auto [sha256, longest] : cases) {
    // The key pair is a temporary that is gone after this statement, so the public key must work
    // without it.
    RsaPublicKey key = pair_from(key2048().private_jwk("k", sha256 ? "RSA-OAEP-256" : "RSA-OAEP")).public_key();
    EXPECT_TRUE(key.encrypt(Bytes(longest, 7)).has_value()) << longest;
    auto too_long = key.encrypt(Bytes(longest + 1, 7));
    ASSERT_FALSE(too_long.has_value());
    EXPECT_EQ(too_long.error().kind(), Kind::RsaEncryptFailed);
  }
}

TEST(RsaKeyPair, KeyOperationsAreCheckedBeforeTheEnvelope) {
  // An envelope for another key, without data: only the key_ops check may speak first.
  const auto foreign = envelope(R"({"cty":"x","kid":"other","enc":"A256GCM"})");
  struct Case {
    const char* extra;
    bool refused;
  };
  // An empty list refuses like one without "decrypt", while null counts as no list at all.
  const Case cases[] = {{R"(,"key_ops":["encrypt"])", true},
                       {R"(,"key_ops":[])", true},
                       {"", false},
                       {R"(,"key_ops":["decrypt"])", false},
                       {R"(,"key_ops":null)", false}};
  for (const Case& c : cases) {
    RsaKeyPair pair = pair_from(key2048().private_jwk("k", "RSA-OAEP-256", c.extra));
    auto r = pair.decrypt(foreign);
    ASSERT_FALSE(r.has_value());
    if (c.refused) {
      EXPECT_EQ(tev_log::to_log_string(r.error()), "KeyOperationNotAllowed(Decrypt)") << c.extra;
    } else {
      // Past the key_ops check, the kid "other" does not match "k". That is reported ahead of the
      // missing data, which would have been InvalidDataToDecrypt.
      EXPECT_EQ(r.error().kind(), Kind::RsaDecryptFailed) << c.extra;
    }
  }
}

TEST(RsaKeyPair, EnvelopeChecks) {
  RsaKeyPair pair = pair_from(key2048().private_jwk("k1", "RSA-OAEP-256"));
  Bytes good = key2048().oaep_encrypt(as_bytes("secret"), true);
  // 255 bytes instead of 256, so no longer a full RSA block.
  Bytes short_by_one(good.begin(), good.end() - 1);
  Bytes flipped = good;
  // A single changed bit spoils the whole decrypted block, so the OAEP check fails.
  flipped[100] ^= 0x01;
  struct Case {
    std::string envelope;
    std::string error;  // empty: opens
  };
  // The first case has both a foreign kid and no data, and the kid decides. The next two hold a
  // good ciphertext, so only "enc" or the kid can be the cause. Missing data gets its own error
  // only when kid and "enc" match. The truncated and the altered ciphertext must give the same
  // text.
  const Case cases[] = {
      {R"({"cty":"c","kid":"k2","enc":"RSA-OAEP-256"})",
       "RsaDecryptFailed { decryption_kid: Uuid(k1), specified_kid: Uuid(k2), alg: RSAOAEP256 }"},
      {testing::envelope_json("k1", "RSA-OAEP", std::nullopt, good),
       "RsaDecryptFailed { decryption_kid: Uuid(k1), specified_kid: Uuid(k1), alg: RSAOAEP }"},
      {testing::envelope_json("mp", "RSA-OAEP-256", std::nullopt, good),
       "RsaDecryptFailed { decryption_kid: Uuid(k1), specified_kid: Mp, alg: RSAOAEP256 }"},
      {R"({"cty":"vq+jwk+json","kid":"k1","enc":"RSA-OAEP-256"})", "InvalidDataToDecrypt"},
      {testing::envelope_json("k1", "RSA-OAEP-256", std::nullopt, short_by_one),
       "RsaDecryptFailed { decryption_kid: Uuid(k1), specified_kid: Uuid(k1), alg: RSAOAEP256 }"},
      {testing::envelope_json("k1", "RSA-OAEP-256", std::nullopt, flipped),
       "RsaDecryptFailed { decryption_kid: Uuid(k1), specified_kid: Uuid(k1), alg: RSAOAEP256 }"},
      // Neither cty nor a present iv is looked at.
      {R"({"cty":"VQ+JWK+JSON","kid":"k1","enc":"RSA-OAEP-256","iv":"AAAA","data":")" + b64url(good) + R"("})", ""},
  };
  for (const Case& c : cases) {
    auto r = pair.decrypt(envelope(c.envelope));
    if (c.error.empty()) {
      ASSERT_TRUE(r.has_value()) << c.envelope;
      EXPECT_EQ(std::string(r->span().begin(), r->span().end()), "secret");
    } else {
      ASSERT_FALSE(r.has_value()) << c.envelope;
      EXPECT_EQ(tev_log::to_log_string(r.error()), c.error);
    }
  }
}

TEST(RsaKeys, AlgorithmAndComponentRefusalsInTheirOrder) {
  // The public key looks at alg first, the key pair at its components first.
  std::string pub = R"({"kty":"RSA","kid":"k","alg":"A256GCM","e":"AQAB","n":"AAAA"})";
  auto pub_jwk = tev_jose_keys::rsa::JwkRsaPublicKey::from_text(pub);
  ASSERT_TRUE(pub_jwk.has_value());
  auto p = RsaPublicKey::try_from(*pub_jwk);
  ASSERT_FALSE(p.has_value());
  EXPECT_EQ(tev_log::to_log_string(p.error()), "WrongKeyType(RSA)");

  OpensslRsaKey broken = key2048();
  // Now both the modulus and alg are bad, and the error must name the modulus.
  broken.n = {0, 0, 0};
  auto jwk = tev_jose_keys::rsa::JwkRsa::from_text(broken.private_jwk("k", "A256GCM"));
  ASSERT_TRUE(jwk.has_value());
  auto kp = RsaKeyPair::from_jwk(std::move(jwk).value());
  ASSERT_FALSE(kp.has_value());
  EXPECT_EQ(kp.error().kind(), Kind::RsaInvalidPublicKey);

  // With sound components the check gets as far as alg, which is a signature algorithm here.
  auto good_alg_refused = tev_jose_keys::rsa::JwkRsa::from_text(key2048().private_jwk("k", "ES256"));
  ASSERT_TRUE(good_alg_refused.has_value());
  auto wrong = RsaKeyPair::from_jwk(std::move(good_alg_refused).value());
  ASSERT_FALSE(wrong.has_value());
  EXPECT_EQ(tev_log::to_log_string(wrong.error()), "WrongKeyType(RSA)");
}

TEST(RsaKeys, SizeAndExponentBounds) {
  // Below the minimum of 2048 bits for both key types.
  const OpensslRsaKey small = OpensslRsaKey::generate(1024);
  OpensslRsaKey e3 = key2048();
  // Only the exponent is changed; the modulus stays an acceptable 2048 bits.
  e3.e = {3};
  // An 8192-bit odd modulus: enough for the public operation.
  OpensslRsaKey big = key2048();
  // 1024 * 8 = 8192 bits. Setting the top bit below makes the length exact, since a random first
  // byte could start with zeros, and setting the lowest bit makes the number odd.
  big.n = testing::random_bytes(1024);
  big.n[0] |= 0x80;
  big.n.back() |= 0x01;

  // big is left out because a public key of 8192 bits is accepted, as shown at the end of this
  // test.
  for (const OpensslRsaKey* k : {&small, static_cast<const OpensslRsaKey*>(&e3)}) {
    auto pub = tev_jose_keys::rsa::JwkRsaPublicKey::from_text(k->public_jwk("k", "RSA-OAEP-256"));
    ASSERT_TRUE(pub.has_value());
    auto p = RsaPublicKey::try_from(*pub);
    ASSERT_FALSE(p.has_value());
    EXPECT_EQ(p.error().kind(), Kind::RsaInvalidPublicKey);
  }
  // big is refused here: it exceeds the 4096 bits allowed for key pairs, and its private
  // components do not belong to the random modulus.
  for (const OpensslRsaKey* k : std::initializer_list<const OpensslRsaKey*>{&small, &e3, &big}) {
    auto jwk = tev_jose_keys::rsa::JwkRsa::from_text(k->private_jwk("k", "RSA-OAEP-256"));
    ASSERT_TRUE(jwk.has_value());
    auto kp = RsaKeyPair::from_jwk(std::move(jwk).value());
    ASSERT_FALSE(kp.has_value());
    EXPECT_EQ(kp.error().kind(), Kind::RsaInvalidPublicKey);
  }
  auto big_pub = tev_jose_keys::rsa::JwkRsaPublicKey::from_text(big.public_jwk("k", "RSA-OAEP-256"));
  ASSERT_TRUE(big_pub.has_value());
  auto p = RsaPublicKey::try_from(*big_pub);
  ASSERT_TRUE(p.has_value()) << tev_log::to_log_string(p.error());
  auto sealed = p->encrypt(as_bytes("x"));
  ASSERT_TRUE(sealed.has_value());
  // Nobody holds a private key for the random modulus, so only the length can be checked: 8192 / 8
  // = 1024.
  EXPECT_EQ(sealed->data->size(), 1024u);
}

TEST(RsaPublicKey, KeyTypeIsNotCompared) {
  std::string text = key2048().public_jwk("k", "RSA-OAEP-256");
  // The quotes are part of the search, so "RSA-OAEP-256" cannot match; the five characters
  // replaced are the whole "kty" value.
  text.replace(text.find("\"RSA\""), 5, "\"EC\"");
  auto jwk = tev_jose_keys::rsa::JwkRsaPublicKey::from_text(text);
  ASSERT_TRUE(jwk.has_value());
  auto key = RsaPublicKey::try_from(*jwk);
  ASSERT_TRUE(key.has_value());
  auto sealed = key->encrypt(as_bytes("abc"));
  ASSERT_TRUE(sealed.has_value());
  EXPECT_EQ(key2048().oaep_decrypt(*sealed->data, true), Bytes({'a', 'b', 'c'}));
}

TEST(RsaKeyPair, ComponentsAreWipedWhenTheKeyPairIsReleased) {
  // Declared outside the block so that it outlives the key pair, and optional so that recording
  // can start late.
  std::optional<testing::ScopedWipeRecorder> wipes;
  std::vector<const void*> components;
  {
    RsaKeyPair pair = pair_from(key2048().private_jwk("k", "RSA-OAEP"));
    const auto& j = pair.jwk();
    // The addresses serve only as identities after the release and are not read through. The
    // public n and e are not expected to be wiped. The pair must not be replaced once they are
    // collected.
    for (const auto* c : {&j.d, &j.p, &j.q, &j.dp, &j.dq, &j.qi}) components.push_back(c->bytes().data());
    // Starts just before the pair is destroyed at the closing brace, so wipes during parsing and
    // construction do not count.
    wipes.emplace();
  }
  wipes->stop();
  for (const void* c : components) EXPECT_TRUE(wipes->wiped(c));
}

}  // namespace
}  // namespace tev_crypto_rsa
