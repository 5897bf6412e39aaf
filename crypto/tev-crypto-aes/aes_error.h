// AesError: every failure of the AES-256-GCM key.
//
//   Rng             randomness for key bytes or a key id unavailable   "Rng"
//   BadFields(kid)  JWK without "k"/"alg"; envelope not for this key   "SymmetricKeyBadFields(<kid>)"
//   KeyConstruction key bytes not 32 bytes long                        "SymmetricKeyConstructionParam"
//   MissingData     validate_jwe_b on an envelope without "data"       "InvalidDataToDecrypt"
//   EncryptFailed   OpenSSL refused to seal                            "GcmFailedToEncrypt"
//   DecryptFailed   too short, or authentication failed                "GcmFailedToDecrypt"
//   Nonce(e)        nonce of a wrong length, or no randomness          "Nonce(<e>)"
//   Json(e)         text that is not a symmetric JWK                   "Json(<e>)"
//   Jwk(e)          an algorithm other than A256GCM                    "Jwk(<e>)"
//   Envelope(e)     text that is not an envelope                       "Jweb(<e>)"
#ifndef TEV_CRYPTO_TEV_CRYPTO_AES_AES_ERROR_H_
#define TEV_CRYPTO_TEV_CRYPTO_AES_AES_ERROR_H_

#include <variant>

#include "crypto/tev-crypto-jweb/jweb.h"
#include "crypto/tev-crypto-kid/key_id.h"
#include "crypto/tev-crypto-nonce/nonce.h"
#include "crypto/tev-jose/jwk_error.h"
#include "foundation/tev-json/json_error.h"
#include "foundation/tev-log/loggable.h"

namespace tev_crypto_aes {

class [[nodiscard]] AesError {
 public:
  enum class Kind : std::uint8_t {
    Rng,
    BadFields,
    KeyConstruction,
    MissingData,
    EncryptFailed,
    DecryptFailed,
    Nonce,
    Json,
    Jwk,
    Envelope,
  };

  // The variants without payload.
  static AesError rng() { return AesError(Kind::Rng, std::monostate{}); }
  static AesError key_construction() { return AesError(Kind::KeyConstruction, std::monostate{}); }
  static AesError missing_data() { return AesError(Kind::MissingData, std::monostate{}); }
  static AesError encrypt_failed() { return AesError(Kind::EncryptFailed, std::monostate{}); }
  static AesError decrypt_failed() { return AesError(Kind::DecryptFailed, std::monostate{}); }
  static AesError bad_fields(tev_crypto_kid::KeyId kid) { return AesError(Kind::BadFields, std::move(kid)); }
  static AesError nonce(tev_crypto_nonce::NonceError e) { return AesError(Kind::Nonce, e); }
  static AesError json(tev_json::Error e) { return AesError(Kind::Json, std::move(e)); }
  static AesError jwk(tev_jose::jwk::JwkError e) { return AesError(Kind::Jwk, e); }
  static AesError envelope(tev_crypto_jweb::JweBError e) { return AesError(Kind::Envelope, std::move(e)); }

  Kind kind() const { return kind_; }
  // Payload accessors; each requires its kind.
  const tev_crypto_kid::KeyId& key_id() const { return std::get<tev_crypto_kid::KeyId>(payload_); }
  const tev_crypto_nonce::NonceError& nonce_error() const { return std::get<tev_crypto_nonce::NonceError>(payload_); }
  const tev_json::Error& json_error() const { return std::get<tev_json::Error>(payload_); }
  const tev_jose::jwk::JwkError& jwk_error() const { return std::get<tev_jose::jwk::JwkError>(payload_); }
  const tev_crypto_jweb::JweBError& envelope_error() const { return std::get<tev_crypto_jweb::JweBError>(payload_); }

  friend bool operator==(const AesError&, const AesError&) = default;

 private:
  using Payload = std::variant<std::monostate, tev_crypto_kid::KeyId, tev_crypto_nonce::NonceError, tev_json::Error,
                               tev_jose::jwk::JwkError, tev_crypto_jweb::JweBError>;
  AesError(Kind kind, Payload payload) : kind_(kind), payload_(std::move(payload)) {}
  Kind kind_;
  Payload payload_;
};

// The texts of the table above (log form = display).
tev_log::FmtResult log_format(tev_log::Formatter& f, const AesError& e);

}  // namespace tev_crypto_aes

#endif  // TEV_CRYPTO_TEV_CRYPTO_AES_AES_ERROR_H_
