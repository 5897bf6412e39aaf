// JWE-B envelopes of signed-in bodies: {"cty":"vq+jwk+json","kid":...,
// "enc":"A256GCM","iv":...,"data":...}, the byte members in unpadded base64url.
#ifndef TEV_TESTING_TEST_SERVER_JWE_ENVELOPE_H_
#define TEV_TESTING_TEST_SERVER_JWE_ENVELOPE_H_

#include <string>
#include <variant>

#include "testing/test-server/codec.h"

namespace tev_test_server {

// Seals the plaintext under the key with a fresh 12-byte nonce.
std::string seal_envelope(const Bytes& key, const std::string& kid, const std::string& plaintext);

// The plaintext, or the reason the envelope was refused: not a JSON object,
// another content type, algorithm or key id, a nonce other than 12 bytes,
// missing or unauthentic data.
struct EnvelopeRefusal {
  std::string reason;
};
std::variant<std::string, EnvelopeRefusal> open_envelope(const Bytes& key, const std::string& kid,
                                                         const std::string& text);

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_JWE_ENVELOPE_H_
