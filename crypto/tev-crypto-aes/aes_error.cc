/*
 * Turns an AesError into its log text: the kind selects a fixed name, which is written alone or
 * together with the payload that this kind carries.
 */
#include "crypto/tev-crypto-aes/aes_error.h"

namespace tev_crypto_aes {
namespace {

// Some names differ from their enumerators, for example Envelope is written as "Jweb", so the text
// cannot be derived from the enumerator's name.
std::string_view name_of(AesError::Kind kind) {
  switch (kind) {
    case AesError::Kind::Rng: return "Rng";
    case AesError::Kind::BadFields: return "SymmetricKeyBadFields";
    case AesError::Kind::KeyConstruction: return "SymmetricKeyConstructionParam";
    case AesError::Kind::MissingData: return "InvalidDataToDecrypt";
    case AesError::Kind::EncryptFailed: return "GcmFailedToEncrypt";
    case AesError::Kind::DecryptFailed: return "GcmFailedToDecrypt";
    case AesError::Kind::Nonce: return "Nonce";
    case AesError::Kind::Json: return "Json";
    case AesError::Kind::Jwk: return "Jwk";
    case AesError::Kind::Envelope: return "Jweb";
  }
  // Reached only for a value outside the enumerators listed above.
  return "";
}

}  // namespace

tev_log::FmtResult log_format(tev_log::Formatter& f, const AesError& e) {
  const std::string_view name = name_of(e.kind());
  // Each payload accessor uses std::get and throws if the kind does not match, so a case may only
  // read its own accessor. A new kind with a payload needs a case here, or the default prints its
  // name alone.
  switch (e.kind()) {
    case AesError::Kind::BadFields:
      return tev_log::write_tuple_variant(f, name, e.key_id());
    case AesError::Kind::Nonce:
      return tev_log::write_tuple_variant(f, name, e.nonce_error());
    case AesError::Kind::Json:
      return tev_log::write_tuple_variant(f, name, e.json_error());
    case AesError::Kind::Jwk:
      return tev_log::write_tuple_variant(f, name, e.jwk_error());
    case AesError::Kind::Envelope:
      return tev_log::write_tuple_variant(f, name, e.envelope_error());
    default:
      return tev_log::write_unit_variant(f, name);
  }
}

}  // namespace tev_crypto_aes
