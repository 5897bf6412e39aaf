// ItemShareSecret: the 32-byte secret of an item share and what is derived
// from it, each by its own HKDF-SHA-256 (empty salt, the secret as input key):
//   share id    16 bytes, info "share_item_uuid", Base32 lower-cased (26 chars)
//   share token 16 bytes, info "share_item_token", the same form
//   share key   32 bytes, info "share_item_encryption_key": an AES-256-GCM
//               key whose key id is the share id
// The displayed secret is its Base64url text (43 characters, no padding).
#ifndef TEV_CRYPTO_TEV_CRYPTO_ITEM_KEYS_ITEM_SHARE_H_
#define TEV_CRYPTO_TEV_CRYPTO_ITEM_KEYS_ITEM_SHARE_H_

#include <array>
#include <cstdint>
#include <string>

#include "crypto/tev-crypto-aes/aes_key.h"
#include "crypto/tev-crypto/error.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-uuid/uuid.h"

namespace tev_crypto_item_keys {

inline constexpr std::size_t kShareSecretLen = 32;

// The 32 secret bytes, wiped (whole capacity) on release.
class Secret {
 public:
  explicit Secret(const std::array<std::uint8_t, kShareSecretLen>& bytes) : bytes_(std::span(bytes)) {}
  explicit Secret(tev::SecretBytes bytes);  // must be 32 bytes (panics otherwise)
  std::span<const std::uint8_t> bytes() const { return bytes_.span(); }

 private:
  tev::SecretBytes bytes_;
};

class ItemShareSecret {
 public:
  // 32 fresh random bytes (RngError without randomness), then from_secret.
  [[nodiscard]] static tev::Result<ItemShareSecret, tev_crypto::Error> create();
  [[nodiscard]] static tev::Result<ItemShareSecret, tev_crypto::Error> from_secret(Secret secret);

  const tev_crypto_aes::AesKey& share_key() const { return key_; }
  const Secret& secret() const { return secret_; }
  const std::string& token() const { return token_; }
  const tev_uuid::Uuid<tev_uuid::Share>& share_id() const { return id_; }

  // The secret as Base64url text.
  tev::SecretString display() const;

 private:
  ItemShareSecret(tev_crypto_aes::AesKey key, Secret secret, std::string token, tev_uuid::Uuid<tev_uuid::Share> id)
      : key_(std::move(key)), secret_(std::move(secret)), token_(std::move(token)), id_(std::move(id)) {}
  tev_crypto_aes::AesKey key_;
  Secret secret_;
  std::string token_;
  tev_uuid::Uuid<tev_uuid::Share> id_;
};

}  // namespace tev_crypto_item_keys

#endif  // TEV_CRYPTO_TEV_CRYPTO_ITEM_KEYS_ITEM_SHARE_H_
