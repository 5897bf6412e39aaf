/*
 * Turns parsed JWKs into RSA-OAEP keys that seal and open envelopes. Construction maps "alg" to
 * one of two library encodings and keeps a pointer to it; encrypt, decrypt and the "enc" value all
 * follow that pointer. public_key() passes on the same kid and encoding, so what it seals meets
 * the checks in decrypt.
 */
#include "crypto/tev-crypto-rsa/rsa_keys.h"

#include <algorithm>

namespace tev_crypto_rsa {
namespace {

using tev_jose::jwk::common::KeyType;

// Returns the address of the library's own object, which algorithm_of relies on. Null means the
// algorithm is not an OAEP one, and both factories turn it into WrongKeyType.
const tev_primitives::rsa::OaepEncoding* encoding_for(KeyAlgorithm alg) {
  switch (alg) {
    case KeyAlgorithm::RSAOAEP:
      return &tev_primitives::rsa::RSA_OAEP_2048_8192_SHA1_FOR_LEGACY_USE_ONLY;
    case KeyAlgorithm::RSAOAEP256:
      return &tev_primitives::rsa::RSA_OAEP_2048_8192_SHA256;
    default:
      return nullptr;
  }
}

// Compares addresses, not contents: a copy of the SHA-1 encoding would be reported as RSAOAEP256.
// Pass only what encoding_for returned.
KeyAlgorithm algorithm_of(const tev_primitives::rsa::OaepEncoding& encoding) {
  return &encoding == &tev_primitives::rsa::RSA_OAEP_2048_8192_SHA1_FOR_LEGACY_USE_ONLY ? KeyAlgorithm::RSAOAEP
                                                                                        : KeyAlgorithm::RSAOAEP256;
}

}  // namespace

KeyAlgorithm RsaPublicKey::algorithm() const { return algorithm_of(*encoding_); }

tev::Result<RsaPublicKey, tev_crypto::Error> RsaPublicKey::try_from(
    const tev_jose_keys::rsa::JwkRsaPublicKey& jwk) {
  const tev_primitives::rsa::OaepEncoding* encoding = encoding_for(jwk.alg);
  if (encoding == nullptr) return tev::Err(tev_crypto::Error::wrong_key_type(KeyType::RSA));
  auto key = tev_primitives::rsa::public_key::Key::from_modulus_and_exponent(jwk.n.bytes(), jwk.e.bytes(), *encoding);
  if (!key.has_value()) return tev::Err(tev_crypto::Error::rsa_invalid_public_key(key.error()));
  return RsaPublicKey(jwk.kid, *encoding, std::move(key).value());
}

tev::Result<tev_crypto_jweb::JweB, tev_crypto::Error> RsaPublicKey::encrypt(
    std::span<const std::uint8_t> plaintext) const {
  const tev_primitives::rand::SystemRandom rng;
  auto sealed = key_.encrypt_oaep_bytes_less_safe(*encoding_, plaintext, rng);
  if (!sealed.has_value()) return tev::Err(tev_crypto::Error::plain(tev_crypto::Error::Kind::RsaEncryptFailed));
  tev_crypto_jweb::JweB out;
  out.cty = std::string(tev_crypto_jweb::kContentType);
  out.kid = kid_;
  // Taken from the encoding used for sealing, so "enc" cannot disagree with the ciphertext.
  out.enc = algorithm();
  out.data = std::move(sealed).value();
  return out;
}

tev::Result<RsaKeyPair, tev_crypto::Error> RsaKeyPair::from_jwk(tev_jose_keys::rsa::JwkRsa jwk) {
  const tev_primitives::rsa::keypair::Components components{jwk.n.bytes(),  jwk.e.bytes(),  jwk.d.bytes(),
                                                            jwk.p.bytes(),  jwk.q.bytes(),  jwk.dp.bytes(),
                                                            jwk.dq.bytes(), jwk.qi.bytes()};
  auto key = tev_primitives::rsa::keypair::RsaKeyPair::try_from_(components);
  if (!key.has_value()) return tev::Err(tev_crypto::Error::rsa_invalid_public_key(key.error()));
  const tev_primitives::rsa::OaepEncoding* encoding = encoding_for(jwk.alg);
  if (encoding == nullptr) return tev::Err(tev_crypto::Error::wrong_key_type(KeyType::RSA));
  // The record is moved only here, because the component check and the alg lookup above still read
  // it.
  return RsaKeyPair(std::move(jwk), *encoding, std::move(key).value());
}

RsaPublicKey RsaKeyPair::public_key() const { return RsaPublicKey(jwk_.kid, *encoding_, key_.public_key().clone()); }

tev::Result<tev::SecretBytes, tev_crypto::Error> RsaKeyPair::decrypt(const tev_crypto_jweb::JweB& envelope) const {
  // Without "key_ops" decryption is allowed; a present but empty list refuses it, as find then
  // returns end().
  if (jwk_.key_ops.has_value() &&
      std::find(jwk_.key_ops->begin(), jwk_.key_ops->end(), KeyOp::Decrypt) == jwk_.key_ops->end()) {
    return tev::Err(tev_crypto::Error::key_operation_not_allowed(KeyOp::Decrypt));
  }
  const KeyAlgorithm alg = algorithm_of(*encoding_);
  // One error for a mismatch and for an OAEP failure, so the caller learns nothing about why the
  // padding was rejected. It carries both kids and the envelope's "enc", not the key's algorithm.
  auto failed = [&] { return tev_crypto::Error::rsa_decrypt_failed(jwk_.kid, envelope.kid, envelope.enc); };
  if (!(envelope.kid == jwk_.kid) || envelope.enc != alg) return tev::Err(failed());
  if (!envelope.data.has_value()) {
    return tev::Err(tev_crypto::Error::plain(tev_crypto::Error::Kind::InvalidDataToDecrypt));
  }
  auto plain = key_.decrypt_oaep_bytes_less_safe(*encoding_, *envelope.data);
  if (!plain.has_value()) return tev::Err(failed());
  return std::move(plain).value();
}

}  // namespace tev_crypto_rsa
