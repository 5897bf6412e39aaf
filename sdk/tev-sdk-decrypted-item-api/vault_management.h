// The inputs and outputs of the item service's vault management: an accessor
// given a vault's key, and a vault's key exported as its JWK text.
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_VAULT_MANAGEMENT_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_VAULT_MANAGEMENT_H_

#include <cstdint>

#include "crypto/tev-jose-keys/jwk_rsa.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-uuid/uuid.h"
#include "vq/tev-vq-types/vault_access.h"

namespace tev_sdk_decrypted_item_api {

// One accessor to be given a vault's key.
struct VaultAccess {
  // As the server published it; the vault key is wrapped to it.
  tev_jose_keys::rsa::JwkRsaPublicKey public_key;
  tev_uuid::Uuid<tev_uuid::Accessor> accessor_uuid;
  std::uint32_t permissions = 0;  // sent as "acl"
  tev_vq_types::vault::AccessorType accessor_type = tev_vq_types::vault::AccessorType::Group;
};

// A vault's decrypted key: the compact JSON text of its symmetric JWK
// ("kty", "kid", "alg", "k", "ext", "key_ops"), in a buffer wiped when it is
// released, and the serial number of the caller's access to the key.
struct ExportedVaultKey {
  tev::SecretBytes jwk_json;
  std::uint32_t key_sn = 0;
};

}  // namespace tev_sdk_decrypted_item_api

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_VAULT_MANAGEMENT_H_
