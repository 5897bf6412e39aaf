// Test-only: the AES-256-GCM vectors of Project Wycheproof kept in this
// component's testdata (128-bit tags, no additional data).
#ifndef TEV_CRYPTO_TEV_CRYPTO_AES_TESTING_GCM_VECTORS_H_
#define TEV_CRYPTO_TEV_CRYPTO_AES_TESTING_GCM_VECTORS_H_

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/tev-encoding/encoding.h"

namespace tev_crypto_aes::testing {

struct GcmVector {
  int id;
  std::vector<std::uint8_t> key, iv, msg, sealed;  // sealed: ciphertext then tag
  bool valid;
};

// The vectors with 256-bit keys and `iv_bits`-bit nonces; empty when the file
// cannot be read (callers check a minimum count).
inline std::vector<GcmVector> load_gcm_vectors(std::size_t iv_bits) {
  const char* root = std::getenv("TEV_SOURCE_DIR");
  std::ifstream in(std::string(root != nullptr ? root : TEV_SOURCE_DIR) +
                   "/crypto/tev-crypto-aes/testdata/aes_gcm_test.json");
  std::stringstream ss;
  ss << in.rdbuf();
  const auto doc = nlohmann::json::parse(ss.str(), nullptr, false);
  std::vector<GcmVector> out;
  if (doc.is_discarded()) return out;
  auto hex = [](const nlohmann::json& text) {
    auto b = tev_encoding::from_hex(text.get<std::string>());
    return b.has_value() ? *b : std::vector<std::uint8_t>{0xFF};  // odd bytes make a check fail
  };
  for (const auto& group : doc["testGroups"]) {
    if (group["keySize"] != 256 || group["ivSize"] != iv_bits || group["tagSize"] != 128) continue;
    for (const auto& t : group["tests"]) {
      if (!t["aad"].get<std::string>().empty()) continue;
      std::vector<std::uint8_t> sealed = hex(t["ct"]);
      const std::vector<std::uint8_t> tag = hex(t["tag"]);
      sealed.insert(sealed.end(), tag.begin(), tag.end());
      out.push_back(GcmVector{t["tcId"].get<int>(), hex(t["key"]), hex(t["iv"]), hex(t["msg"]), std::move(sealed),
                              t["result"] == "valid"});
    }
  }
  return out;
}

}  // namespace tev_crypto_aes::testing

#endif  // TEV_CRYPTO_TEV_CRYPTO_AES_TESTING_GCM_VECTORS_H_
