/*
 * Runs a VaultBuilder from creation to completion for a vault made by a user. The inner function
 * works with the builder's own error type, and the public one converts a failure to the model
 * error at a single point.
 */
#include "model/tev-vault-creation/user_vault_request.h"

#include <utility>

#include "foundation/tev-app-error/app_error.h"

namespace tev_vault_creation {

namespace {

// The order of grants here fixes the order of the access records: creator, groups, more_groups.
// The first failing step returns at once, and the builder is destroyed with it.
tev::Result<tev_vq_types::vault::VaultCreationRequest, Error> build(
    const tev_keychain::Keyset& keyset, const tev_uuid::Uuid<tev_uuid::User>& user, std::string title,
    std::optional<std::string> description, std::span<const GroupWithKey> groups,
    std::optional<std::span<const GroupWithKey>> more_groups, std::optional<std::string> avatar) {
  TEV_ASSIGN_OR_RETURN(VaultBuilder builder, VaultBuilder::create(tev_vq_schema::vault::VaultType::UserCreated));
  // The setter returns a new builder moved out of this one, so assigning it back is not a
  // self-move. An empty title still replaces the default name.
  builder = std::move(builder).name(std::move(title));
  if (description.has_value()) builder = std::move(builder).description(std::move(*description));
  if (avatar.has_value()) builder = std::move(builder).avatar(std::move(*avatar));
  TEV_ASSIGN_OR_RETURN(builder, std::move(builder).grant_access(
                                    keyset.public_vault_encryption_key(), kCreatorAcl, false,
                                    tev_uuid::Uuid<tev_uuid::Accessor>(user.as_str()),
                                    tev_crypto_kid::KeyId::from_text(keyset.id().as_str())));
  TEV_ASSIGN_OR_RETURN(builder, std::move(builder).grant_access_for_groups(groups));
  // No second list and an empty one have the same effect: neither adds a record.
  if (more_groups.has_value()) {
    TEV_ASSIGN_OR_RETURN(builder, std::move(builder).grant_access_for_groups(*more_groups));
  }
  return std::move(builder).complete();
}

}  // namespace

tev::Result<tev_vq_types::vault::VaultCreationRequest, tev_model_error::Error> build_user_vault_request(
    const tev_keychain::Keyset& keyset, const tev_uuid::Uuid<tev_uuid::User>& user, std::string title,
    std::optional<std::string> description, std::span<const GroupWithKey> groups,
    std::optional<std::span<const GroupWithKey>> more_groups, std::optional<std::string> avatar) {
  auto request = build(keyset, user, std::move(title), std::move(description), groups, more_groups, std::move(avatar));
  if (!request.has_value()) return tev::Err(tev_model_error::Error::internal(tev_app_error::box(std::move(request).error())));
  return std::move(request).value();
}

}  // namespace tev_vault_creation
