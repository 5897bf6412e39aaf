// Reads arbitrary bytes as each RSA and elliptic-curve JWK record, as text and
// as a buffered value, and builds keys from whatever reads.
#include <cstddef>
#include <cstdint>
#include <span>

#include "crypto/tev-crypto-ec/ecdsa_key_pair.h"
#include "crypto/tev-crypto-rsa/rsa_keys.h"
#include "crypto/tev-jose-keys/jwk_ec.h"
#include "crypto/tev-jose-keys/jwk_rsa.h"
#include "foundation/tev-json/json_reader.h"

// The results are dropped: a rejected key is a normal outcome, and a finding is a crash or a
// sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  // Both views cover the same input without copying it; the text has no terminating NUL and may
  // not be UTF-8.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Reading from a parsed value needs whole valid JSON first, whereas the from_text calls below
  // get the raw input even when this parse fails.
  if (auto value = tev_json::parse(bytes); value.has_value()) {
    (void)tev_json::from_value<tev_jose_keys::rsa::JwkRsa>(*value);
    (void)tev_json::from_value<tev_jose_keys::ec::JwkEcPublicKey>(*value);
  }
  // Key building runs only on records that read, and the record is moved into it.
  if (auto rsa = tev_jose_keys::rsa::JwkRsa::from_text(text); rsa.has_value()) {
    (void)tev_crypto_rsa::RsaKeyPair::from_jwk(std::move(rsa).value());
  }
  if (auto pub = tev_jose_keys::rsa::JwkRsaPublicKey::from_text(text); pub.has_value()) {
    (void)tev_crypto_rsa::RsaPublicKey::try_from(*pub);
  }
  if (auto ec = tev_jose_keys::ec::JwkEc::from_text(text); ec.has_value()) {
    (void)tev_crypto_ec::EcdsaKeyPair::try_from(std::move(ec).value());
  }
  (void)tev_jose_keys::ec::JwkEcPublicKey::from_text(text);
  return 0;
}
