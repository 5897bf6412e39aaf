/*
 * Turns a plaintext into a JSON envelope sealed with AES-GCM and back. The opening side checks the
 * envelope's members one at a time and decrypts last, so a refusal names the first check that
 * failed.
 */
#include "testing/test-server/jwe_envelope.h"

#include <nlohmann/json.hpp>

#include "testing/test-server/server_crypto.h"

namespace tev_test_server {

std::string seal_envelope(const Bytes& key, const std::string& kid, const std::string& plaintext) {
  // A GCM nonce must not repeat under one key, so each call draws its own; sealing one text twice
  // gives two different envelopes.
  const Bytes nonce = random_bytes(12);
  nlohmann::ordered_json j;
  j["cty"] = "vq+jwk+json";
  j["kid"] = kid;
  j["enc"] = "A256GCM";
  j["iv"] = base64url_encode(nonce);
  j["data"] = base64url_encode(aes_gcm_seal(key, nonce, to_bytes(plaintext)));
  return j.dump();
}

std::variant<std::string, EnvelopeRefusal> open_envelope(const Bytes& key, const std::string& kid,
                                                         const std::string& text) {
  const auto j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) return EnvelopeRefusal{"body is not a JSON object"};
  // Null both for a missing member and for one that is not a string, so each caller needs a single
  // check.
  auto text_member = [&](const char* name) -> const std::string* {
    auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
  };
  const std::string* cty = text_member("cty");
  if (cty == nullptr || *cty != "vq+jwk+json") return EnvelopeRefusal{"envelope content type is not vq+jwk+json"};
  const std::string* enc = text_member("enc");
  if (enc == nullptr || *enc != "A256GCM") return EnvelopeRefusal{"envelope algorithm is not A256GCM"};
  const std::string* k = text_member("kid");
  if (k == nullptr || *k != kid) return EnvelopeRefusal{"envelope kid is not the session id"};
  const std::string* iv = text_member("iv");
  const auto nonce = iv ? base64url_decode(*iv) : std::nullopt;
  if (!nonce || nonce->size() != 12) return EnvelopeRefusal{"envelope nonce is not 12 bytes of base64url"};
  const std::string* data = text_member("data");
  const auto sealed = data ? base64url_decode(*data) : std::nullopt;
  if (!sealed) return EnvelopeRefusal{"envelope data is missing or not base64url"};
  // A wrong key, a changed nonce and changed data all end here, because the GCM tag then does not
  // match.
  auto plain = aes_gcm_open(key, *nonce, *sealed);
  if (!plain) return EnvelopeRefusal{"envelope does not authenticate under the session key"};
  return to_text(*plain);
}

}  // namespace tev_test_server
