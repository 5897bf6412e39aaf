// AesKey: the symmetric key of the whole system (account unlock key and its
// sub-keys, keyset and vault keys, item and share keys, the session key).
//
//   TEV_ASSIGN_OR_RETURN(AesKey key, AesKey::create());
//   TEV_ASSIGN_OR_RETURN(tev_crypto_jweb::JweB sealed, key.encrypt(plaintext));
//   TEV_ASSIGN_OR_RETURN(tev::SecretBytes opened, key.decrypt_jwe_b_with_aad(sealed));
//
// AES-256-GCM with empty additional data, 16-byte tags, and a fresh 12-byte
// nonce from the operating system for every encryption. Stored values may
// carry 16-byte (legacy) nonces, which open too. The raw key bytes are wiped
// when the key is released; copies own their bytes and share the prepared
// cipher. Keys are immutable and may be used from many threads at once.
//
// Opening an envelope: no "data" at all opens as the empty plaintext without
// further checks; otherwise cty must be "vq+jwk+json", enc the key's
// algorithm, kid the key's id, and iv present (else BadFields with this key's
// id), the iv 12 or 16 bytes (else Nonce(BadLength)); then GCM. A "data" text
// that was present but not Base64url fails as DecryptFailed.
#ifndef TEV_CRYPTO_TEV_CRYPTO_AES_AES_KEY_H_
#define TEV_CRYPTO_TEV_CRYPTO_AES_AES_KEY_H_

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "crypto/tev-crypto-aes/aes_error.h"
#include "crypto/tev-crypto-aes/hmac.h"
#include "crypto/tev-crypto-jweb/jweb.h"
#include "crypto/tev-crypto-kid/key_id.h"
#include "crypto/tev-crypto-nonce/nonce.h"
#include "crypto/tev-jose/jwk_symmetric.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"

namespace tev_crypto_aes {

namespace internal {
class PreparedGcmKey;
}

// A sealed value without envelope: the nonce and ciphertext-plus-tag.
struct SealedBytes {
  tev_crypto_nonce::DecryptionNonce nonce;
  std::vector<std::uint8_t> sealed;
};

class AesKey {
 public:
  using KeyAlgorithm = tev_jose::jwk::common::KeyAlgorithm;

  // Jwk(WrongKeyType(Oct)) unless alg is A256GCM, then KeyConstruction unless
  // the bytes are 32 long. The bytes are copied.
  [[nodiscard]] static tev::Result<AesKey, AesError> new_key(KeyAlgorithm alg, tev_crypto_kid::KeyId kid,
                                                             std::span<const std::uint8_t> bytes);
  // A fresh key under a fresh short id.
  [[nodiscard]] static tev::Result<AesKey, AesError> create();
  // A fresh key under the given id.
  [[nodiscard]] static tev::Result<AesKey, AesError> create_with_uuid(tev_crypto_kid::KeysetUuid id);
  // Takes the record over; needs "k" and "alg" (else BadFields with its kid).
  [[nodiscard]] static tev::Result<AesKey, AesError> from_jwk(tev_jose::jwk::symmetric::Jwk jwk);
  // Reads a symmetric JWK text (Json on failure), then from_jwk.
  [[nodiscard]] static tev::Result<AesKey, AesError> from_jwk_slice(std::span<const std::uint8_t> json);

  AesKey(const AesKey& other);
  AesKey& operator=(const AesKey& other);
  AesKey(AesKey&&) noexcept;
  AesKey& operator=(AesKey&&) noexcept;
  ~AesKey();

  const tev_crypto_kid::KeyId& key_id() const { return kid_; }
  KeyAlgorithm algorithm() const { return alg_; }

  // {"kty":"oct","kid":…,"alg":"A256GCM","k":…,"ext":true,"key_ops":["encrypt","decrypt"]}
  tev_jose::jwk::symmetric::Jwk to_jwk() const;
  // An HMAC-SHA-256 key over the same 32 bytes.
  HmacSha256Key to_hmac256_key() const { return HmacSha256Key(raw_.span()); }

  // Seals with the given nonce (which it uses up).
  [[nodiscard]] tev::Result<SealedBytes, AesError> encrypt_bytes_with_nonce(
      std::span<const std::uint8_t> plaintext, tev_crypto_nonce::UniqueEncryptionNonce nonce) const;
  // Seals with a fresh nonce: the raw form of encrypted item files.
  [[nodiscard]] tev::Result<SealedBytes, AesError> encrypt_bytes(std::span<const std::uint8_t> plaintext) const;
  // Seals `buffer` in place with a fresh nonce (it grows once by the 16 tag
  // bytes) and returns the nonce; on failure the buffer holds nothing usable.
  [[nodiscard]] tev::Result<tev_crypto_nonce::DecryptionNonce, AesError> encrypt_in_place(
      tev::SecretBytes& buffer) const;
  // Seals into an envelope (cty, kid, enc, iv, data).
  [[nodiscard]] tev::Result<tev_crypto_jweb::JweB, AesError> encrypt(std::span<const std::uint8_t> plaintext) const;

  // The checks of opening (without the no-data shortcut): the nonce and a copy
  // of the sealed bytes; MissingData when there is no "data".
  [[nodiscard]] tev::Result<SealedBytes, AesError> validate_jwe_b(const tev_crypto_jweb::JweB& envelope) const;
  [[nodiscard]] tev::Result<tev::SecretBytes, AesError> decrypt_jwe_b_with_aad(
      const tev_crypto_jweb::JweB& envelope) const;
  // Reads the envelope (Envelope on failure), then opens it.
  [[nodiscard]] tev::Result<tev::SecretBytes, AesError> decrypt_jwe_b_bytes(std::span<const std::uint8_t> json) const;
  // Opens ciphertext-plus-tag with a stored nonce.
  [[nodiscard]] tev::Result<tev::SecretBytes, AesError> decrypt_bytes(
      std::span<const std::uint8_t> sealed, const tev_crypto_nonce::DecryptionNonce& nonce) const;
  // Opens ciphertext-plus-tag in place (either nonce form) and truncates the
  // buffer to the plain length; on failure the buffer is zeroed.
  [[nodiscard]] tev::Result<void, AesError> decrypt_in_place(tev::SecretBytes& buffer,
                                                             const tev_crypto_nonce::DecryptionNonce& nonce) const;
  [[nodiscard]] tev::Result<tev::SecretBytes, AesError> decrypt_bytes_with_aad(
      std::span<const std::uint8_t> sealed, const tev_crypto_nonce::DecryptionNonce& nonce) const {
    return decrypt_bytes(sealed, nonce);
  }
  // GCM with a 16-byte nonce; the cipher is keyed for this call only.
  [[nodiscard]] tev::Result<tev::SecretBytes, AesError> decrypt_legacy(
      std::span<const std::uint8_t, tev_crypto_nonce::kLegacyNonceSize> nonce,
      std::span<const std::uint8_t> sealed) const;

 private:
  AesKey(tev_crypto_kid::KeyId kid, tev::SecretBytes raw, std::shared_ptr<const internal::PreparedGcmKey> prepared,
         KeyAlgorithm alg);

  tev_crypto_kid::KeyId kid_;
  tev::SecretBytes raw_;
  std::shared_ptr<const internal::PreparedGcmKey> prepared_;
  KeyAlgorithm alg_;
};

}  // namespace tev_crypto_aes

#endif  // TEV_CRYPTO_TEV_CRYPTO_AES_AES_KEY_H_
