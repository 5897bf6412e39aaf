// tev_crypto::Error: the one failure of every account-crypto operation.
//
// Display and log form are the same text: the variant name alone, or
// "Name(<payload>)" with the payload's log form (key ids "Mp"/"Uuid(x)",
// enumerations by log name, JSON errors redacted as their log form says), or
// for RsaDecryptFailed
//   RsaDecryptFailed { decryption_kid: Uuid(k1), specified_kid: Mp, alg: RSAOAEP256 }
// The debug form uses the payloads' debug forms and redacts nothing.
#ifndef TEV_CRYPTO_TEV_CRYPTO_ERROR_H_
#define TEV_CRYPTO_TEV_CRYPTO_ERROR_H_

#include <cstdint>
#include <string_view>
#include <variant>

#include "crypto/tev-crypto-aes/aes_error.h"
#include "crypto/tev-crypto-jweb/jweb.h"
#include "crypto/tev-crypto-kid/key_id.h"
#include "crypto/tev-crypto/secret_key_error.h"
#include "crypto/tev-jose/jwk_common.h"
#include "crypto/tev-jose/jwk_error.h"
#include "crypto/tev-primitives/error.h"
#include "foundation/tev-email-address/user_email_parse_error.h"
#include "foundation/tev-json/json_error.h"
#include "foundation/tev-log/loggable.h"
#include "foundation/tev-log/wrappers.h"

namespace tev_crypto {

// The master password failure; its one kind: the password was empty.
struct MasterPasswordError {
  enum class Kind : std::uint8_t { Empty };
  Kind kind = Kind::Empty;
  friend bool operator==(const MasterPasswordError&, const MasterPasswordError&) = default;
};
// "master password was empty"; debug form "Empty".
tev_log::FmtResult log_format(tev_log::Formatter& f, const MasterPasswordError& e);
tev_log::FmtResult log_debug(tev_log::Formatter& f, const MasterPasswordError& e);

// The fields of RsaDecryptFailed.
struct RsaDecryptFailure {
  tev_crypto_kid::KeyId decryption_kid;
  tev_crypto_kid::KeyId specified_kid;
  tev_jose::jwk::common::KeyAlgorithm alg;
  friend bool operator==(const RsaDecryptFailure&, const RsaDecryptFailure&) = default;
};

class [[nodiscard]] Error {
 public:
  enum class Kind : std::uint8_t {
    RngError,
    KeyOperationNotAllowed,
    SymmetricKeyBadFields,
    SymmetricKeyConstructionParam,
    BadDerivationAlg,
    InvalidDataToDecrypt,
    UnexpectedEncryptionVersion,
    DecryptionHashMismatch,
    SecretKey,
    BadEmail,
    SrpUnknownMethod,
    SrpUnknownAlgorithm,
    SrpBadDecoding,
    SrpBadX,
    InvalidPbkdf2Iterations,
    RsaInvalidPublicKey,
    RsaEncryptFailed,
    RsaDecryptFailed,
    JwkBadEncoding,
    EncData,
    GcmBadNonceLen,
    GcmFailedToEncrypt,
    GcmFailedToDecrypt,
    SigningFailed,
    SignatureVerifyFail,
    MismatchedPublicKeyType,
    WrongKeyCurve,
    WrongKeyType,
    UnknownCurve,
    BadEcKeyFields,
    JsonError,
    MasterPassword,
    MalformedExportKdf,
    SecretBadDecoding,
    JwkExportFailure,
    GenerateSigningKey,
    BadDeletionConfirmationPhrase,
    UnequalSlices,
  };
  static constexpr int kKindCount = 38;

  // A variant without fields (panics for a kind that has fields).
  static Error plain(Kind kind);
  static Error rng_error() { return plain(Kind::RngError); }
  static Error key_operation_not_allowed(tev_jose::jwk::common::KeyOp op) {
    return Error(Kind::KeyOperationNotAllowed, op);
  }
  static Error symmetric_key_bad_fields(tev_crypto_kid::KeyId kid) {
    return Error(Kind::SymmetricKeyBadFields, std::move(kid));
  }
  static Error bad_derivation_alg(tev_log::LoggableString alg) { return Error(Kind::BadDerivationAlg, std::move(alg)); }
  static Error secret_key(SecretKeyError e) { return Error(Kind::SecretKey, std::move(e)); }
  static Error bad_email(tev_email_address::UserEmailParseError e) { return Error(Kind::BadEmail, e); }
  static Error srp_unknown_method(tev_log::LoggableString m) { return Error(Kind::SrpUnknownMethod, std::move(m)); }
  static Error srp_unknown_algorithm(tev_log::LoggableString a) {
    return Error(Kind::SrpUnknownAlgorithm, std::move(a));
  }
  static Error invalid_pbkdf2_iterations(std::uint32_t n) { return Error(Kind::InvalidPbkdf2Iterations, n); }
  static Error rsa_invalid_public_key(tev_primitives::KeyRejected e) { return Error(Kind::RsaInvalidPublicKey, e); }
  static Error rsa_decrypt_failed(tev_crypto_kid::KeyId decryption_kid, tev_crypto_kid::KeyId specified_kid,
                                  tev_jose::jwk::common::KeyAlgorithm alg) {
    return Error(Kind::RsaDecryptFailed, RsaDecryptFailure{std::move(decryption_kid), std::move(specified_kid), alg});
  }
  static Error enc_data(tev_crypto_jweb::JweBError e) { return Error(Kind::EncData, std::move(e)); }
  static Error gcm_bad_nonce_len(std::size_t n) { return Error(Kind::GcmBadNonceLen, NonceLength{n}); }
  static Error mismatched_public_key_type(tev_jose::jwk::common::NamedCurve c) {
    return Error(Kind::MismatchedPublicKeyType, c);
  }
  static Error wrong_key_curve(tev_jose::jwk::common::NamedCurve c) { return Error(Kind::WrongKeyCurve, c); }
  static Error wrong_key_type(tev_jose::jwk::common::KeyType kt) { return Error(Kind::WrongKeyType, kt); }
  static Error json_error(tev_json::Error e) { return Error(Kind::JsonError, std::move(e)); }
  static Error master_password(MasterPasswordError e) { return Error(Kind::MasterPassword, e); }
  // `what` names what failed to export; a fixed text.
  static Error jwk_export_failure(std::string_view what) { return Error(Kind::JwkExportFailure, ExportFailure{what}); }

  // The conversions at the module boundary.
  static Error from_aes(tev_crypto_aes::AesError e);
  static Error from_jwk(const tev_jose::jwk::JwkError& e);

  Kind kind() const { return kind_; }
  // The payload of a variant with fields, or nullptr.
  template <class T>
  const T* payload() const {
    return std::get_if<T>(&payload_);
  }

  friend bool operator==(const Error&, const Error&) = default;

 private:
  friend tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& e);
  friend tev_log::FmtResult log_debug(tev_log::Formatter& f, const Error& e);

 public:
  struct NonceLength {
    std::size_t value;
    friend bool operator==(const NonceLength&, const NonceLength&) = default;
  };
  struct ExportFailure {
    std::string_view text;
    friend bool operator==(const ExportFailure&, const ExportFailure&) = default;
  };

 private:
  using Payload =
      std::variant<std::monostate, tev_jose::jwk::common::KeyOp, tev_crypto_kid::KeyId, tev_log::LoggableString,
                   SecretKeyError, tev_email_address::UserEmailParseError, std::uint32_t, tev_primitives::KeyRejected,
                   RsaDecryptFailure, tev_crypto_jweb::JweBError, NonceLength, tev_jose::jwk::common::NamedCurve,
                   tev_jose::jwk::common::KeyType, tev_json::Error, MasterPasswordError, ExportFailure>;
  Error(Kind kind, Payload payload) : kind_(kind), payload_(std::move(payload)) {}

  Kind kind_;
  Payload payload_;
};

// The variant's name ("RngError", "GcmBadNonceLen", ...).
std::string_view kind_name(Error::Kind kind);

tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& e);
tev_log::FmtResult log_debug(tev_log::Formatter& f, const Error& e);

}  // namespace tev_crypto

#endif  // TEV_CRYPTO_TEV_CRYPTO_ERROR_H_
