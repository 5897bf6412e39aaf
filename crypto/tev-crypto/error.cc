/*
 * Converts the failures of the AES and JWK layers into the single Error type and writes errors as
 * log and debug text. An Error pairs a kind with a variant payload; the kind picks the name from a
 * table, and the payload's type picks how the rest is written. Kinds without fields hold
 * std::monostate and are made through plain(), which refuses kinds that need a payload. The enum,
 * the name table, has_fields() and the factories in the header must therefore be changed together.
 */
#include "crypto/tev-crypto/error.h"

#include "foundation/tev-log/panic.h"

namespace tev_crypto {
namespace {

// Indexed by the enum's value, so the order must match Error::Kind exactly: GcmBadNonceLen has
// value 20 and needs the 21st entry. An extra entry does not compile, but a missing one leaves an
// empty name at the end, and a swapped pair goes unnoticed by the compiler.
constexpr std::string_view kKindNames[Error::kKindCount] = {
    "RngError",
    "KeyOperationNotAllowed",
    "SymmetricKeyBadFields",
    "SymmetricKeyConstructionParam",
    "BadDerivationAlg",
    "InvalidDataToDecrypt",
    "UnexpectedEncryptionVersion",
    "DecryptionHashMismatch",
    "SecretKey",
    "BadEmail",
    "SrpUnknownMethod",
    "SrpUnknownAlgorithm",
    "SrpBadDecoding",
    "SrpBadX",
    "InvalidPbkdf2Iterations",
    "RsaInvalidPublicKey",
    "RsaEncryptFailed",
    "RsaDecryptFailed",
    "JwkBadEncoding",
    "EncData",
    "GcmBadNonceLen",
    "GcmFailedToEncrypt",
    "GcmFailedToDecrypt",
    "SigningFailed",
    "SignatureVerifyFail",
    "MismatchedPublicKeyType",
    "WrongKeyCurve",
    "WrongKeyType",
    "UnknownCurve",
    "BadEcKeyFields",
    "JsonError",
    "MasterPassword",
    "MalformedExportKdf",
    "SecretBadDecoding",
    "JwkExportFailure",
    "GenerateSigningKey",
    "BadDeletionConfirmationPhrase",
    "UnequalSlices",
};

// Lists the kinds whose factories in the header store a payload; plain() relies on it.
bool has_fields(Error::Kind kind) {
  using K = Error::Kind;
  switch (kind) {
    case K::KeyOperationNotAllowed:
    case K::SymmetricKeyBadFields:
    case K::BadDerivationAlg:
    case K::SecretKey:
    case K::BadEmail:
    case K::SrpUnknownMethod:
    case K::SrpUnknownAlgorithm:
    case K::InvalidPbkdf2Iterations:
    case K::RsaInvalidPublicKey:
    case K::RsaDecryptFailed:
    case K::EncData:
    case K::GcmBadNonceLen:
    case K::MismatchedPublicKeyType:
    case K::WrongKeyCurve:
    case K::WrongKeyType:
    case K::JsonError:
    case K::MasterPassword:
    case K::JwkExportFailure:
      return true;
    // A new kind with fields that is not listed above ends up here without a compiler warning, and
    // plain() would then accept it without its payload.
    default:
      return false;
  }
}

// Merges several lambdas into one visitor. Overload resolution prefers a lambda that names the
// payload type over the generic auto one, so the generic lambda handles just the remaining types.
template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace

// There is no range check, so kind must be one of the declared enumerators.
std::string_view kind_name(Error::Kind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

tev_log::FmtResult log_format(tev_log::Formatter& f, const MasterPasswordError&) {
  return f.write_str("master password was empty");
}
tev_log::FmtResult log_debug(tev_log::Formatter& f, const MasterPasswordError&) { return f.write_str("Empty"); }

std::string_view SecretKeyError::text() const {
  // Every kind other than BadLength gets the version text, so a further kind would need its own
  // branch.
  return kind_ == Kind::BadLength ? "secret key was the wrong length" : "unrecognized secret key version";
}

tev_log::FmtResult log_debug(tev_log::Formatter& f, const SecretKeyError& e) {
  // The length and the rejected version appear only in this debug form; text() leaves both out.
  if (e.kind() == SecretKeyError::Kind::BadLength) return tev_log::write_tuple_variant(f, "BadLength", e.length());
  return f.write_str("BadVersion(") && tev_log::write_debug_str(f, e.version()) && f.write_char(')');
}

Error Error::plain(Kind kind) {
  // Without this stop, a kind such as GcmBadNonceLen could exist with no length, and payload()
  // would return nullptr to callers that expect one.
  if (has_fields(kind)) {
    tev_log::forward_panic(tev_log::LoggableString("crypto error variant made without its fields"));
  }
  return Error(kind, std::monostate{});
}

Error Error::from_jwk(const tev_jose::jwk::JwkError& e) {
  switch (e.kind()) {
    case tev_jose::jwk::JwkError::Kind::BadEcKeyFields:
      return plain(Kind::BadEcKeyFields);
    case tev_jose::jwk::JwkError::Kind::JwkBadEncoding:
      return plain(Kind::JwkBadEncoding);
    case tev_jose::jwk::JwkError::Kind::WrongKeyType:
      // Leaves the switch for the return below, the one case that carries a key type. With no
      // default label, compilers can warn when a new JwkError kind is not handled.
      break;
  }
  return wrong_key_type(e.key_type());
}

// Several sources can meet in one kind: a direct Rng failure and a nonce failure caused by the
// generator both become RngError. Causes that carry details keep them as the payload.
Error Error::from_aes(tev_crypto_aes::AesError e) {
  using A = tev_crypto_aes::AesError::Kind;
  switch (e.kind()) {
    case A::Rng:
      return plain(Kind::RngError);
    case A::BadFields:
      return symmetric_key_bad_fields(e.key_id());
    case A::KeyConstruction:
      return plain(Kind::SymmetricKeyConstructionParam);
    case A::MissingData:
      return plain(Kind::InvalidDataToDecrypt);
    case A::EncryptFailed:
      return plain(Kind::GcmFailedToEncrypt);
    case A::DecryptFailed:
      return plain(Kind::GcmFailedToDecrypt);
    case A::Nonce:
      // The kind is tested first because only the other nonce failure is about a length; a bad
      // length of 16 becomes GcmBadNonceLen with payload 16.
      if (e.nonce_error().kind() == tev_crypto_nonce::NonceError::Kind::Rng) return plain(Kind::RngError);
      return gcm_bad_nonce_len(e.nonce_error().length());
    case A::Json:
      return json_error(e.json_error());
    case A::Jwk:
      return from_jwk(e.jwk_error());
    case A::Envelope:
      // Handled after the switch, so that every path through the function returns a value.
      break;
  }
  return enc_data(e.envelope_error());
}

tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& e) {
  const std::string_view name = kind_name(e.kind());
  // NonceLength and ExportFailure are unwrapped to their bare value, so a length of 16 reads
  // "GcmBadNonceLen(16)". Payload types without a lambda of their own go through the last one and
  // use their own log form.
  return std::visit(
      Overloaded{
          [&](const std::monostate&) -> tev_log::FmtResult { return tev_log::write_unit_variant(f, name); },
          [&](const RsaDecryptFailure& r) -> tev_log::FmtResult {
            return tev_log::write_struct_variant(f, name, tev_log::Field{"decryption_kid", r.decryption_kid},
                                                 tev_log::Field{"specified_kid", r.specified_kid},
                                                 tev_log::Field{"alg", r.alg});
          },
          [&](const Error::NonceLength& n) -> tev_log::FmtResult { return tev_log::write_tuple_variant(f, name, n.value); },
          [&](const Error::ExportFailure& x) -> tev_log::FmtResult { return tev_log::write_tuple_variant(f, name, x.text); },
          [&](const auto& payload) -> tev_log::FmtResult { return tev_log::write_tuple_variant(f, name, payload); },
      },
      e.payload_);
}

namespace {

// These plain overloads win over the template below for the same type. They must stay above
// log_debug(), since argument-dependent lookup would not find them in this unnamed namespace.
tev_log::FmtResult debug_payload(tev_log::Formatter& f, tev_email_address::UserEmailParseError e) {
  return f.write_str(tev_email_address::variant_name(e));
}
tev_log::FmtResult debug_payload(tev_log::Formatter& f, std::uint32_t n) { return tev_log::format(f, n); }
tev_log::FmtResult debug_payload(tev_log::Formatter& f, const Error::NonceLength& n) {
  return tev_log::format(f, n.value);
}
tev_log::FmtResult debug_payload(tev_log::Formatter& f, const Error::ExportFailure& x) {
  return tev_log::write_debug_str(f, x.text);
}
// Fallback for payloads that have a log_debug() of their own. The using-declarations add the
// tev_json and tev_log overloads, while argument-dependent lookup still finds those in the
// payload's own namespace, such as the one for MasterPasswordError.
template <class T>
tev_log::FmtResult debug_payload(tev_log::Formatter& f, const T& payload) {
  using tev_json::log_debug;
  using tev_log::log_debug;
  return log_debug(f, payload);
}

}  // namespace

tev_log::FmtResult log_debug(tev_log::Formatter& f, const Error& e) {
  const std::string_view name = kind_name(e.kind());
  // std::monostate needs its own lambda, or the generic one would try to write a payload in
  // parentheses after the name.
  return std::visit(Overloaded{
                        [&](const std::monostate&) -> tev_log::FmtResult { return f.write_str(name); },
                        [&](const RsaDecryptFailure& r) -> tev_log::FmtResult {
                          return f.write_str(name) && f.write_str(" { decryption_kid: ") &&
                                 debug_payload(f, r.decryption_kid) && f.write_str(", specified_kid: ") &&
                                 debug_payload(f, r.specified_kid) && f.write_str(", alg: ") &&
                                 debug_payload(f, r.alg) && f.write_str(" }");
                        },
                        [&](const auto& payload) -> tev_log::FmtResult {
                          // Nested errors repeat the pattern: a secret key of wrong length 5 gives
                          // "SecretKey(BadLength(5))".
                          return f.write_str(name) && f.write_char('(') && debug_payload(f, payload) &&
                                 f.write_char(')');
                        },
                    },
                    e.payload_);
}

}  // namespace tev_crypto
