/*
 * Implements a symmetric AES-256-GCM key that can be generated, imported from a JWK, exported, and
 * used to seal and open bytes, buffers and envelopes. Generation and import both end in new_key,
 * which checks the algorithm and length and prepares the key for OpenSSL once. Sealing without a
 * given nonce draws a new one for each message and returns it with the result. Opening an envelope
 * first compares its fields with this key and then decrypts. Legacy nonces bypass the prepared key
 * and use the raw bytes in a one-time call.
 */
#include "crypto/tev-crypto-aes/aes_key.h"

#include "crypto/tev-crypto-aes/gcm.h"
#include "crypto/tev-random/random.h"
#include "foundation/tev-uuid/short_uuid.h"

namespace tev_crypto_aes {

using tev_crypto_jweb::JweB;
using tev_crypto_nonce::DecryptionNonce;
using tev_crypto_nonce::UniqueEncryptionNonce;
using tev_jose::jwk::common::KeyOp;
using tev_jose::jwk::common::KeyType;

// Checks nothing itself. new_key passes a key of the right length and a non-null prepared key, and
// the sealing and opening methods rely on that when they use prepared_ without a test.
AesKey::AesKey(tev_crypto_kid::KeyId kid, tev::SecretBytes raw,
               std::shared_ptr<const internal::PreparedGcmKey> prepared, KeyAlgorithm alg)
    : kid_(std::move(kid)), raw_(std::move(raw)), prepared_(std::move(prepared)), alg_(alg) {}

// The copy gets its own clone of the raw bytes but shares the prepared key, which is const, so
// copying does not repeat the key setup.
AesKey::AesKey(const AesKey& other)
    : kid_(other.kid_), raw_(other.raw_.clone()), prepared_(other.prepared_), alg_(other.alg_) {}
AesKey& AesKey::operator=(const AesKey& other) {
  if (this != &other) {
    kid_ = other.kid_;
    raw_ = other.raw_.clone();
    prepared_ = other.prepared_;
    alg_ = other.alg_;
  }
  return *this;
}
// Moving hands over prepared_ and leaves the source without one, so a moved-from key must not seal
// or open until it is assigned again.
AesKey::AesKey(AesKey&&) noexcept = default;
AesKey& AesKey::operator=(AesKey&&) noexcept = default;
AesKey::~AesKey() = default;

tev::Result<AesKey, AesError> AesKey::new_key(KeyAlgorithm alg, tev_crypto_kid::KeyId kid,
                                              std::span<const std::uint8_t> bytes) {
  if (alg != KeyAlgorithm::A256GCM) return tev::Err(AesError::jwk(tev_jose::jwk::JwkError::wrong_key_type(KeyType::Oct)));
  // Only the exact length is accepted: 31 or 33 bytes fail here, before OpenSSL sees the key.
  if (bytes.size() != internal::kGcmKeySize) return tev::Err(AesError::key_construction());
  auto prepared = internal::PreparedGcmKey::prepare(bytes);
  // OpenSSL refusing a well-formed key means it could not allocate.
  if (!prepared) return tev::Err(AesError::key_construction());
  return AesKey(std::move(kid), tev::SecretBytes(bytes), std::move(prepared), alg);
}

// Needs randomness twice, first for the id and then for the key bytes in create_with_uuid. Either
// failure is reported as Rng.
tev::Result<AesKey, AesError> AesKey::create() {
  auto id = tev_uuid::short_uuid_typed<tev_uuid::Keyset>();
  if (!id.has_value()) return tev::Err(AesError::rng());
  return create_with_uuid(std::move(*id));
}

tev::Result<AesKey, AesError> AesKey::create_with_uuid(tev_crypto_kid::KeysetUuid id) {
  // The random bytes go straight into a SecretBytes buffer, so the new key is never held in an
  // ordinary vector here.
  tev::SecretBytes bytes(internal::kGcmKeySize);
  if (!tev_random::random_fill(bytes.span()).has_value()) return tev::Err(AesError::rng());
  return new_key(KeyAlgorithm::A256GCM, tev_crypto_kid::KeyId::uuid(std::move(id)), bytes.span());
}

tev::Result<AesKey, AesError> AesKey::from_jwk(tev_jose::jwk::symmetric::Jwk jwk) {
  // Both fields are optional in a JWK but required here. The error carries the key id from the
  // JWK; which algorithm is acceptable is left to new_key.
  if (!jwk.k.has_value() || !jwk.alg.has_value()) return tev::Err(AesError::bad_fields(std::move(jwk.kid)));
  return new_key(*jwk.alg, std::move(jwk.kid), jwk.k->bytes());
}

// Text that cannot be parsed gives Json. A parsed JWK can still fail with the errors of from_jwk.
tev::Result<AesKey, AesError> AesKey::from_jwk_slice(std::span<const std::uint8_t> json) {
  auto jwk = tev_jose::jwk::symmetric::Jwk::from_bytes(json);
  if (!jwk.has_value()) return tev::Err(AesError::json(std::move(jwk).error()));
  return from_jwk(std::move(jwk).value());
}

// The result contains the secret key itself in k, so it needs the same care as the key. from_jwk
// reads back only kid, alg and k.
tev_jose::jwk::symmetric::Jwk AesKey::to_jwk() const {
  tev_jose::jwk::symmetric::Jwk jwk;
  jwk.kty = KeyType::Oct;
  jwk.kid = kid_;
  jwk.alg = alg_;
  jwk.k = tev_jose::jwk::common::JwkKeyComponent(raw_.span());
  jwk.ext = true;
  jwk.key_ops = std::vector<KeyOp>{KeyOp::Encrypt, KeyOp::Decrypt};
  return jwk;
}

// The caller supplies the nonce and must never use one twice with the same key, because a repeat
// breaks both the secrecy and the authentication of GCM. encrypt_bytes avoids the question by
// drawing a new one.
tev::Result<SealedBytes, AesError> AesKey::encrypt_bytes_with_nonce(std::span<const std::uint8_t> plaintext,
                                                                   UniqueEncryptionNonce nonce) const {
  std::vector<std::uint8_t> sealed;
  if (!prepared_->seal(nonce.bytes(), plaintext, sealed)) return tev::Err(AesError::encrypt_failed());
  return SealedBytes{DecryptionNonce::from(nonce), std::move(sealed)};
}

tev::Result<SealedBytes, AesError> AesKey::encrypt_bytes(std::span<const std::uint8_t> plaintext) const {
  auto nonce = UniqueEncryptionNonce::create();
  if (!nonce.has_value()) return tev::Err(AesError::nonce(nonce.error()));
  return encrypt_bytes_with_nonce(plaintext, std::move(nonce).value());
}

// Replaces the plaintext in the buffer with the sealed bytes. The caller has to keep the returned
// nonce, since decrypt_in_place needs it. If no nonce can be drawn, the buffer has not been
// touched.
tev::Result<DecryptionNonce, AesError> AesKey::encrypt_in_place(tev::SecretBytes& buffer) const {
  auto nonce = UniqueEncryptionNonce::create();
  if (!nonce.has_value()) return tev::Err(AesError::nonce(nonce.error()));
  if (!prepared_->seal_in_place(nonce->bytes(), buffer)) return tev::Err(AesError::encrypt_failed());
  return DecryptionNonce::from(*nonce);
}

tev::Result<void, AesError> AesKey::decrypt_in_place(tev::SecretBytes& buffer, const DecryptionNonce& nonce) const {
  // The prepared key is used only with nonces of the regular kind. A legacy nonce takes the
  // one-time path, which starts from the raw key bytes.
  const bool opened = nonce.is_legacy() ? internal::open_once_in_place(raw_.span(), nonce.bytes(), buffer)
                                        : prepared_->open_in_place(nonce.bytes(), buffer);
  // A short buffer, a wrong nonce and altered bytes all give this one error, so the caller cannot
  // tell them apart.
  if (!opened) return tev::Err(AesError::decrypt_failed());
  return {};
}

// Fills in the fields that check_envelope compares when opening: content type, key id, algorithm
// and nonce. A change to one side needs the same change on the other, or the key can no longer
// open its own envelopes.
tev::Result<JweB, AesError> AesKey::encrypt(std::span<const std::uint8_t> plaintext) const {
  TEV_ASSIGN_OR_RETURN(SealedBytes sealed, encrypt_bytes(plaintext));
  JweB envelope;
  envelope.cty = std::string(tev_crypto_jweb::kContentType);
  envelope.kid = kid_;
  envelope.enc = alg_;
  const auto nonce = sealed.nonce.bytes();
  envelope.iv = std::vector<std::uint8_t>(nonce.begin(), nonce.end());
  envelope.data = std::move(sealed.sealed);
  return envelope;
}

namespace {

// The checks of opening that do not look at "data": content type, algorithm,
// key id and nonce; failures name the opening key.
tev::Result<DecryptionNonce, AesError> check_envelope(const JweB& envelope, const tev_crypto_kid::KeyId& kid,
                                                      AesKey::KeyAlgorithm alg) {
  // The test for iv belongs to this condition because the code below dereferences it.
  if (envelope.cty != tev_crypto_jweb::kContentType || envelope.enc != alg || !(envelope.kid == kid) ||
      !envelope.iv.has_value()) {
    return tev::Err(AesError::bad_fields(kid));
  }
  // An iv that is present but has an unsupported length is reported as Nonce, not as BadFields.
  auto nonce = DecryptionNonce::try_from(*envelope.iv);
  if (!nonce.has_value()) return tev::Err(AesError::nonce(nonce.error()));
  return *nonce;
}

}  // namespace

// Checks the envelope's fields and returns a copy of the sealed bytes with the nonce, without
// decrypting. Success therefore does not mean that the data is authentic; that is known only after
// opening.
tev::Result<SealedBytes, AesError> AesKey::validate_jwe_b(const JweB& envelope) const {
  TEV_ASSIGN_OR_RETURN(DecryptionNonce nonce, check_envelope(envelope, kid_, alg_));
  if (envelope.data.has_value()) return SealedBytes{nonce, *envelope.data};
  // Present but undecodable: there is nothing that could authenticate.
  if (envelope.undecodable_data.has_value()) return tev::Err(AesError::decrypt_failed());
  return tev::Err(AesError::missing_data());
}

tev::Result<tev::SecretBytes, AesError> AesKey::decrypt_jwe_b_with_aad(const JweB& envelope) const {
  // The order matters: an envelope without any data gives an empty result before its fields are
  // compared, where validate_jwe_b reports MissingData.
  if (!envelope.data.has_value() && !envelope.undecodable_data.has_value()) return tev::SecretBytes();
  TEV_ASSIGN_OR_RETURN(DecryptionNonce nonce, check_envelope(envelope, kid_, alg_));
  // Reached only with undecodable data. The field checks come first, so an envelope with another
  // key id gives BadFields and not DecryptFailed.
  if (!envelope.data.has_value()) return tev::Err(AesError::decrypt_failed());
  // The sealed bytes are copied once, by the opening itself.
  return decrypt_bytes(*envelope.data, nonce);
}

// Only a parse failure becomes Envelope. Later errors are passed on unchanged from
// decrypt_jwe_b_with_aad.
tev::Result<tev::SecretBytes, AesError> AesKey::decrypt_jwe_b_bytes(std::span<const std::uint8_t> json) const {
  auto envelope = JweB::from_bytes(json);
  if (!envelope.has_value()) return tev::Err(AesError::envelope(std::move(envelope).error()));
  return decrypt_jwe_b_with_aad(*envelope);
}

tev::Result<tev::SecretBytes, AesError> AesKey::decrypt_bytes(std::span<const std::uint8_t> sealed,
                                                              const DecryptionNonce& nonce) const {
  if (nonce.is_legacy()) {
    // decrypt_legacy takes a span of fixed length, so the nonce's length is settled in the type
    // and needs no check there.
    return decrypt_legacy(nonce.bytes().first<tev_crypto_nonce::kLegacyNonceSize>(), sealed);
  }
  tev::SecretBytes out;
  if (!prepared_->open(nonce.bytes(), sealed, out)) return tev::Err(AesError::decrypt_failed());
  return out;
}

// Uses raw_ instead of prepared_, so the key setup is repeated on every call. The output is
// returned only if authentication succeeded.
tev::Result<tev::SecretBytes, AesError> AesKey::decrypt_legacy(
    std::span<const std::uint8_t, tev_crypto_nonce::kLegacyNonceSize> nonce,
    std::span<const std::uint8_t> sealed) const {
  tev::SecretBytes out;
  if (!internal::open_once(raw_.span(), nonce, sealed, out)) return tev::Err(AesError::decrypt_failed());
  return out;
}

}  // namespace tev_crypto_aes
