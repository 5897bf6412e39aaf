// The creation body of a vault made by a user: the user first, then the
// groups the server's creation preflight names.
#ifndef TEV_MODEL_TEV_VAULT_CREATION_USER_VAULT_REQUEST_H_
#define TEV_MODEL_TEV_VAULT_CREATION_USER_VAULT_REQUEST_H_

#include <optional>
#include <span>
#include <string>

#include "crypto/tev-keychain/keyset.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-uuid/uuid.h"
#include "model/tev-model-error/model_error.h"
#include "model/tev-vault-creation/vault_builder.h"
#include "vq/tev-vq-types/vault_creation.h"

namespace tev_vault_creation {

// A vault of type U named `title`: the user's access (acl 2147483647, the
// vault key wrapped with the keyset's public key, encryptedBy the keyset's
// id), then each of `groups` and of `more_groups` in order (a group in both is
// granted twice). Fewer than two accesses in all fails. Every failure is the
// internal model error carrying the builder's error.
[[nodiscard]] tev::Result<tev_vq_types::vault::VaultCreationRequest, tev_model_error::Error> build_user_vault_request(
    const tev_keychain::Keyset& keyset, const tev_uuid::Uuid<tev_uuid::User>& user, std::string title,
    std::optional<std::string> description, std::span<const GroupWithKey> groups,
    std::optional<std::span<const GroupWithKey>> more_groups, std::optional<std::string> avatar);

}  // namespace tev_vault_creation

#endif  // TEV_MODEL_TEV_VAULT_CREATION_USER_VAULT_REQUEST_H_
