// Vault management of the item service: creating, deleting and sharing
// vaults, exporting a vault's key and unlocking the account keysets alone.
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-log/loggable.h"
#include "model/tev-manage-vault/vault_access_record.h"
#include "model/tev-vault-creation/secret_jwk_text.h"
#include "model/tev-vault-creation/user_vault_request.h"
#include "sdk/tev-sdk-decrypted-item-api/add_err_context.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-decrypted-item-api/vault_record.h"
#include "sdk/tev-sdk-vq-client/routes/account_api.h"
#include "sdk/tev-sdk-vq-client/routes/reading_api.h"
#include "sdk/tev-sdk-vq-client/routes/vault_api.h"
#include "vq/tev-vq-schema/vault_type.h"

namespace tev_sdk_decrypted_item_api {
namespace {

namespace routes = tev_sdk_vq_client::routes;
using tev_vault_creation::GroupWithKey;

// Turns fetched groups into the pairs the request builder takes, keeping their order and moving
// the names and keys out of the argument.
std::vector<GroupWithKey> as_pairs(std::vector<GroupKey> groups) {
  std::vector<GroupWithKey> out;
  out.reserve(groups.size());
  for (GroupKey& g : groups) out.emplace_back(std::move(g.group), std::move(g.public_key));
  return out;
}

}  // namespace

// An empty vault list makes the unlock stop at the account's keysets: the resulting keychain can
// grant access to a new vault but holds no vault key.
tev_async::Task<tev::Result<tev_keychain::UnlockResult, Error>> DecryptedItemClient::unlock_keysets() {
  co_return co_await unlock_vaults({});
}

// Gathers the creator's account, the groups the server wants on a new vault, and the creator's
// keyset, then fetches each group's key, builds the request and posts it. All reads come before
// the post, so a failure in any of them leaves the server unchanged. The caller gets the request
// that was sent, not a record read back.
tev_async::Task<tev::Result<tev_vq_types::vault::VaultCreationRequest, Error>> DecryptedItemClient::create_vault(
    std::string title, std::optional<std::string> description, std::optional<bool> allow_admins_access) {
  auto account = co_await routes::get_account_attributes(*client_);
  if (!account.has_value()) {
    co_return tev::Err(Error::from_vq_client_error(std::move(account).error(), OperationContext::Account));
  }
  auto preflight = co_await routes::get_creation_preflight(*client_);
  if (!preflight.has_value()) {
    co_return tev::Err(Error::from_vq_client_error(std::move(preflight).error(), OperationContext::Vault));
  }
  tev_vq_types::vault::preflight::VaultCreationPreflightData groups = std::move(preflight).value();
  TEV_CO_ASSIGN_OR_RETURN(tev_keychain::UnlockResult unlocked, co_await unlock_keysets());
  constexpr const char* kBuildFailed = "Unable to generate Vault Creation Request";
  // The keyset the unlock key opened; a keychain whose record and key ids
  // disagree has none, and nothing to grant the creator's access with.
  const tev_keychain::Keyset* keyset = unlocked.keychain.get_active_keyset();
  if (keyset == nullptr) co_return tev::Err(Error::internal(kBuildFailed));

  TEV_CO_ASSIGN_OR_RETURN(std::vector<GroupKey> mandatory,
                          co_await get_keys_for_groups(std::move(groups.mandatory_group_uuids)));
  std::optional<std::vector<GroupWithKey>> admins;
  // An absent choice counts as true. With false the administrator groups are not even fetched, and
  // `admins` stays without a value, which the builder receives as no span at all, not as an empty
  // one.
  if (allow_admins_access.value_or(true)) {
    TEV_CO_ASSIGN_OR_RETURN(std::vector<GroupKey> fetched,
                            co_await get_keys_for_groups(std::move(groups.admin_group_uuids)));
    admins = as_pairs(std::move(fetched));
  }
  // The builder gets views of these pairs and of `admins`, so both must stay alive and unchanged
  // until the request is built.
  const std::vector<GroupWithKey> mandatory_pairs = as_pairs(std::move(mandatory));
  std::optional<std::span<const GroupWithKey>> admin_span;
  if (admins.has_value()) admin_span = std::span<const GroupWithKey>(*admins);
  auto request = tev_vault_creation::build_user_vault_request(*keyset, account.value().me.uuid, std::move(title),
                                                              std::move(description), mandatory_pairs, admin_span,
                                                              std::nullopt);
  // The builder's own error is replaced by a fixed text. One way to get here is a set of mandatory
  // groups of which none is given an access record.
  if (!request.has_value()) co_return tev::Err(Error::internal(kBuildFailed));

  // After this point an error does not prove that the vault is absent: a reply cut off on its way
  // back is reported as a failure although the server may have kept the vault.
  auto created = co_await routes::create_vault(*client_, request.value());
  if (!created.has_value()) {
    co_return tev::Err(Error::from_vq_client_error(std::move(created).error(), OperationContext::Vault));
  }
  co_return std::move(request).value();
}

// Reads the vault's record first, because an id alone does not tell whether it names a vault. No
// key is unlocked on this path.
tev_async::Task<tev::Result<void, Error>> DecryptedItemClient::delete_vault(VaultUuid vault_id) {
  auto record = co_await routes::get_vault_metadata(*client_, vault_id, {});
  if (!record.has_value()) {
    co_return tev::Err(Error::from_vq_client_error(std::move(record).error(), OperationContext::Vault));
  }
  // Must come before the delete request: a record of a type the item service does not treat as a
  // vault ends here as bad input, and nothing is deleted.
  TEV_CO_TRY(check_vault_type(record.value().type));
  auto deleted = co_await routes::delete_vault(*client_, vault_id);
  if (!deleted.has_value()) {
    co_return tev::Err(Error::from_vq_client_error(std::move(deleted).error(), OperationContext::Vault));
  }
  co_return tev::Result<void, Error>();
}

// Reads the vault's access record, unlocks the one key it holds and writes that key as JWK text.
// The serial number comes from the same record as the wrapped key, so the two belong together.
tev_async::Task<tev::Result<ExportedVaultKey, Error>> DecryptedItemClient::get_sym_key_and_sn(VaultUuid vault_id) {
  TEV_CO_ASSIGN_OR_RETURN(VaultRecordWithAccess record, co_await get_vault_metadata(vault_id));
  std::vector<VaultKeyPair> keys;
  // Only the wrapped key is moved out of the record; its serial number is still read from it at
  // the end.
  keys.push_back(VaultKeyPair{std::move(record.combined_access.enc_vault_key), vault_id});
  TEV_CO_ASSIGN_OR_RETURN(
      tev_keychain::UnlockResult unlocked,
      unlocker::add_err_context(co_await unlock_vaults(std::move(keys)), "unlocking vault when getting vault key"));
  // A vault key that cannot be unwrapped does not fail the unlock as a whole. It shows up here, as
  // a key the keychain does not have.
  auto key = unlocked.keychain.vault_encryption_key(vault_id);
  if (!key.has_value()) co_return tev::Err(Error::internal_error("finding vault key in keychain", key.error()));
  auto text = tev_vault_creation::secret_jwk_text(key.value()->to_jwk());
  if (!text.has_value()) co_return tev::Err(Error::internal_error("serializing decrypted vault key", text.error()));
  const tev::SecretString& json = text.value();
  // The span covers the characters of the JSON text alone, without a terminating zero, so the
  // exported size equals the length of the text.
  co_return ExportedVaultKey{
      tev::SecretBytes(std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size())),
      record.combined_access.vault_key_sn};
}

// Exports the vault's key, wraps it for each accessor and posts all the records in one update. An
// empty list takes the same path: the key is still read and unlocked, and an update with no
// records is sent.
tev_async::Task<tev::Result<void, Error>> DecryptedItemClient::grant_vault_access(VaultUuid vault_id,
                                                                                  std::vector<VaultAccess> accesses) {
  // The exported key is wiped when it goes out of scope, on every path.
  TEV_CO_ASSIGN_OR_RETURN(const ExportedVaultKey key, co_await get_sym_key_and_sn(vault_id));
  std::vector<tev_manage_vault::NewAccessor> accessors;
  accessors.reserve(accesses.size());
  for (VaultAccess& access : accesses) {
    accessors.push_back(tev_manage_vault::NewAccessor{std::move(access.public_key), std::move(access.accessor_uuid),
                                                      access.permissions, access.accessor_type});
  }
  // The records are built as a whole before anything is sent, so one accessor with an unusable
  // public key stops the update for the others too. The JWK is passed as a view into `key`, which
  // must outlive this call.
  auto records = tev_manage_vault::create_vault_access_records(
      accessors, vault_id, tev_manage_vault::VaultKeyJwk{key.jwk_json.span(), key.key_sn});
  if (!records.has_value()) co_return tev::Err(Error::internal("could not create vault access record"));
  const routes::vault::VaultAccessUpdateBody body{std::move(records).value()};
  auto granted = co_await routes::grant_vault_access(*client_, vault_id, body);
  if (!granted.has_value()) {
    co_return tev::Err(Error::from_vq_client_error(std::move(granted).error(), OperationContext::Vault));
  }
  co_return tev::Result<void, Error>();
}

// Reads the vault, replaces the given texts in its attributes, seals the whole set again under the
// vault's key and sends it. Absent texts keep their stored value, while an empty string replaces
// it: a description of "" clears the old one.
tev_async::Task<tev::Result<DecryptedVault, Error>> DecryptedItemClient::update_vault(
    VaultUuid vault_id, std::optional<std::string> title, std::optional<std::string> description) {
  std::vector<VaultMetadataAttribute> attributes;
  attributes.push_back(VaultMetadataAttribute::CombinedAccess);
  attributes.push_back(VaultMetadataAttribute::Accessors);
  TEV_CO_ASSIGN_OR_RETURN(DecryptedVault vault, co_await get_vault_by_uuid(vault_id, std::move(attributes)));

  // The stored attributes with the new texts; members this library does not
  // know are carried over as they were.
  tev_model_vault::VaultAttributes updated = vault.attributes.value_or(tev_model_vault::VaultAttributes{});
  // The id and the type come from the server's record and not from the sealed attributes, which
  // may lack them or disagree with it.
  updated.uuid = vault.metadata.id;
  if (title.has_value()) updated.name = std::move(title);
  if (description.has_value()) updated.desc = std::move(description);
  updated.type = vault.metadata.vault_type;
  auto plaintext = tev_json::to_json_string(updated);
  if (!plaintext.has_value()) co_return tev::Err(Error::internal("failed to serialize new vault attributes"));

  // The vault's key may already be cached from earlier work. On a miss this costs a second read of
  // the vault, after the one above.
  TEV_CO_ASSIGN_OR_RETURN(tev_crypto_jweb::JweB enc_vault_key, co_await get_vault_enc_key(vault_id));
  std::vector<VaultKeyPair> keys;
  keys.push_back(VaultKeyPair{std::move(enc_vault_key), vault_id});
  TEV_CO_ASSIGN_OR_RETURN(
      tev_keychain::UnlockResult unlocked,
      unlocker::add_err_context(co_await unlock_vaults(std::move(keys)), "unlocking vault when retrieving item"));
  const std::string& text = plaintext.value();
  auto sealed = unlocked.keychain.encrypt_with_vault_key(
      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), vault_id);
  if (!sealed.has_value()) co_return tev::Err(Error::internal("error encrypting vault attributes when updating vault"));

  // "type" is "U" whatever the vault's own type: the server takes no other.
  tev_vq_types::vault::VaultUpdateRequest request{vault_id, tev_vq_schema::vault::VaultType::UserCreated,
                                                  std::move(sealed).value(), vault.metadata.attr_version};
  auto sent = co_await routes::update_vault_attributes(*client_, request);
  // The cause is dropped on purpose of a fixed text, so callers see the same internal error for a
  // conflict, a rate limit or a server failure.
  if (!sent.has_value()) co_return tev::Err(Error::internal("vq request failed"));
  // Only the attributes are brought up to date. The returned metadata still carries the version
  // from before the update.
  vault.attributes = std::move(updated);
  co_return vault;
}

}  // namespace tev_sdk_decrypted_item_api
