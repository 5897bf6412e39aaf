// AES-256-GCM against Project Wycheproof's vectors, 12- and 16-byte nonces.
#include "crypto/tev-crypto-aes/gcm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "crypto/tev-crypto-aes/aes_key.h"
#include "foundation/tev-encoding/encoding.h"

namespace tev_crypto_aes {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string testdata(const std::string& name) {
  const char* root = std::getenv("TEV_SOURCE_DIR");
  return std::string(root != nullptr ? root : TEV_SOURCE_DIR) + "/crypto/tev-crypto-aes/testdata/" + name;
}

Bytes hex(const std::string& text) {
  auto b = tev_encoding::from_hex(text);
  EXPECT_TRUE(b.has_value()) << text;
  return b.has_value() ? *b : Bytes();
}

Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Vector {
  int id;
  Bytes key, iv, msg, sealed;
  bool valid;
};

std::vector<Vector> load(std::size_t iv_bits) {
  std::ifstream in(testdata("aes_gcm_test.json"));
  std::stringstream ss;
  ss << in.rdbuf();
  auto doc = nlohmann::json::parse(ss.str(), nullptr, false);
  std::vector<Vector> out;
  if (doc.is_discarded()) return out;
  for (const auto& group : doc["testGroups"]) {
    if (group["keySize"] != 256 || group["ivSize"] != iv_bits || group["tagSize"] != 128) continue;
    for (const auto& t : group["tests"]) {
      if (!t["aad"].get<std::string>().empty()) continue;
      out.push_back(Vector{t["tcId"].get<int>(), hex(t["key"]), hex(t["iv"]), hex(t["msg"]),
                           concat(hex(t["ct"]), hex(t["tag"])), t["result"] == "valid"});
    }
  }
  return out;
}

const tev::SecretBytes empty;

void check_open(const Vector& v, bool opened, const tev::SecretBytes& out) {
  if (v.valid) {
    ASSERT_TRUE(opened) << "tcId " << v.id;
    EXPECT_EQ(Bytes(out.span().begin(), out.span().end()), v.msg) << "tcId " << v.id;
  } else {
    EXPECT_FALSE(opened) << "tcId " << v.id;
  }
}

TEST(GcmWycheproof, TwelveByteNoncesThroughPreparedKey) {
  const auto vectors = load(96);
  ASSERT_GE(vectors.size(), 20u);
  for (const Vector& v : vectors) {
    auto key = internal::PreparedGcmKey::prepare(v.key);
    ASSERT_TRUE(key);
    tev::SecretBytes out;
    check_open(v, key->open(v.iv, v.sealed, out), out);
    if (v.valid) {
      Bytes sealed;
      ASSERT_TRUE(key->seal(v.iv, v.msg, sealed));
      EXPECT_EQ(sealed, v.sealed) << "tcId " << v.id;
    }
    // The same through the key's public path.
    auto aes = AesKey::new_key(AesKey::KeyAlgorithm::A256GCM, tev_crypto_kid::KeyId::from_cow("k"), v.key);
    ASSERT_TRUE(aes.has_value());
    auto nonce = tev_crypto_nonce::DecryptionNonce::try_from(v.iv);
    ASSERT_TRUE(nonce.has_value());
    auto opened = aes->decrypt_bytes(v.sealed, *nonce);
    check_open(v, opened.has_value(), opened.has_value() ? opened.value() : empty);
  }
}

TEST(GcmWycheproof, SixteenByteNonces) {
  const auto vectors = load(128);
  ASSERT_GE(vectors.size(), 10u);
  for (const Vector& v : vectors) {
    tev::SecretBytes out;
    check_open(v, internal::open_once(v.key, v.iv, v.sealed, out), out);
    if (v.valid) {
      Bytes sealed;
      ASSERT_TRUE(internal::seal_once(v.key, v.iv, v.msg, sealed));
      EXPECT_EQ(sealed, v.sealed) << "tcId " << v.id;
    }
    auto aes = AesKey::new_key(AesKey::KeyAlgorithm::A256GCM, tev_crypto_kid::KeyId::from_cow("k"), v.key);
    ASSERT_TRUE(aes.has_value());
    auto nonce = tev_crypto_nonce::DecryptionNonce::try_from(v.iv);
    ASSERT_TRUE(nonce.has_value());
    ASSERT_TRUE(nonce->is_legacy());
    auto opened = aes->decrypt_bytes(v.sealed, *nonce);
    check_open(v, opened.has_value(), opened.has_value() ? opened.value() : empty);
  }
}

TEST(Gcm, PreparedKeyRefusesOtherNonceLengthsAndShortInput) {
  const Bytes key(32, 7);
  auto prepared = internal::PreparedGcmKey::prepare(key);
  ASSERT_TRUE(prepared);
  Bytes sealed;
  EXPECT_FALSE(prepared->seal(Bytes(16, 0), Bytes{1}, sealed));
  EXPECT_TRUE(sealed.empty());
  tev::SecretBytes out;
  EXPECT_FALSE(prepared->open(Bytes(12, 0), Bytes(15, 0), out));
  EXPECT_FALSE(internal::PreparedGcmKey::prepare(Bytes(16, 0)));
}

}  // namespace
}  // namespace tev_crypto_aes
