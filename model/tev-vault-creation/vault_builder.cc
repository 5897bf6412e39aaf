/*
 * Turns a fresh vault key into a creation request that holds the key only in encrypted form. Each
 * grant serialises the same key, encrypts it to one accessor's public key and appends a record;
 * completing the builder then encrypts the attributes with that key, under the id the records
 * already carry. The builder moves through every call, so callers must go on with the returned
 * value.
 */
#include "model/tev-vault-creation/vault_builder.h"

#include <span>

#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-log/log.h"
#include "foundation/tev-log/result_logger.h"
#include "foundation/tev-uuid/short_uuid.h"
#include "model/tev-model-vault/vault_attributes.h"
#include "model/tev-vault-creation/secret_jwk_text.h"

namespace tev_vault_creation {

namespace {

using tev_vq_types::group::GroupType;

// The acl a group of this type receives, or none for types never granted.
std::optional<std::uint64_t> group_acl(GroupType type) {
  switch (type) {
    case GroupType::Owners:
    case GroupType::Administrators:
    case GroupType::ExternalAccountManagers:
      return 2;
    case GroupType::Recovery:
      return 1;
    case GroupType::TeamMembers:
    case GroupType::UserDefined:
    case GroupType::Unsupported:
      return std::nullopt;
  }
  // Reached only by a value that matches no enumerator; it is treated as a type that gets no
  // access.
  return std::nullopt;
}

// Borrows the text without copying, so the text must outlive the span.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

tev::Result<VaultBuilder, Error> VaultBuilder::create(tev_vq_schema::vault::VaultType type) {
  auto key = tev_crypto_item_keys::VaultKey::new_key_for_vault();
  // Both failures here are reported as crypto errors, and a failed id generation discards the key
  // already made.
  if (!key.has_value()) return tev::Err(Error::crypto(std::move(key).error()));
  auto id = tev_uuid::short_uuid_typed<tev_uuid::Vault>();
  if (!id.has_value()) return tev::Err(Error::crypto(tev_crypto::Error::rng_error()));
  return VaultBuilder(std::move(key).value(), std::move(*id), type);
}

VaultBuilder VaultBuilder::name(std::string name) && {
  name_ = std::move(name);
  return std::move(*this);
}

VaultBuilder VaultBuilder::description(std::string description) && {
  description_ = std::move(description);
  return std::move(*this);
}

VaultBuilder VaultBuilder::avatar(std::string avatar) && {
  avatar_ = std::move(avatar);
  return std::move(*this);
}

tev::Result<VaultBuilder, Error> VaultBuilder::grant_access(const tev_crypto_rsa::RsaPublicKey& public_key,
                                                            std::uint64_t acl, bool is_group,
                                                            tev_uuid::Uuid<tev_uuid::Accessor> accessor,
                                                            tev_crypto_kid::KeyId encrypted_by) && {
  // The serialiser's own error goes to the log here, because the error returned below does not
  // carry it.
  auto jwk_text = tev_log::log_err(secret_jwk_text(vault_key_.key().to_jwk()));
  if (!jwk_text.has_value()) return tev::Err(Error::failed_to_serialize_data());
  auto wrapped = public_key.encrypt(bytes_of(jwk_text.value().view()));
  // Runs before the result is checked, so the plain key text is dropped whether or not the
  // encryption worked.
  jwk_text.value().clear_and_release();
  if (!wrapped.has_value()) return tev::Err(Error::crypto(std::move(wrapped).error()));

  tev_vq_types::vault::access::VaultAccessRecord record;
  // Copied, not moved: later records, the attributes and the request need the same id.
  record.vault_uuid = vault_id_;
  record.accessor_type = is_group ? tev_vq_types::vault::AccessorType::Group : tev_vq_types::vault::AccessorType::User;
  record.accessor_uuid = std::move(accessor);
  record.acl = acl;
  record.lease_timeout = 0;
  record.vault_key_sn = 1;
  record.encrypted_by = std::move(encrypted_by);
  record.enc_vault_key = std::move(wrapped).value();
  accesses_.push_back(std::move(record));
  return std::move(*this);
}

tev::Result<VaultBuilder, Error> VaultBuilder::grant_access_for_groups(std::span<const GroupWithKey> groups) && {
  // Held in a local so that each grant can consume it and hand it back. With no groups it is
  // returned unchanged.
  VaultBuilder builder = std::move(*this);
  for (const auto& [group, public_key] : groups) {
    const std::optional<std::uint64_t> acl = group_acl(group.type);
    if (!acl.has_value()) {
      TEV_LOG_WARN("grant_access_for_groups failed due to an unsupported or undefined group type: {}",
                   tev_log::display(group.type));
      // A skipped group is not a failure, but it adds no record and so does not count towards the
      // two that complete requires.
      continue;
    }
    TEV_ASSIGN_OR_RETURN(builder, std::move(builder).grant_access(
                                      public_key, *acl, true, tev_uuid::Uuid<tev_uuid::Accessor>(group.uuid.as_str()),
                                      tev_crypto_kid::KeyId::from_text(group.active_keyset_uuid.as_str())));
  }
  return builder;
}

tev::Result<tev_vq_types::vault::VaultCreationRequest, Error> VaultBuilder::complete() && {
  // Counts records, not distinct accessors. A creator plus one Owners group gives 2 and passes; a
  // creator plus one TeamMembers group gives 1 and fails.
  if (accesses_.size() < 2) return tev::Err(Error::no_access_records_specified());
  tev_model_vault::VaultAttributes attributes;
  // The id goes into the encrypted attributes as well as the request, so it is copied here and
  // moved out only once nothing else needs it.
  attributes.uuid = vault_id_;
  attributes.name = name_;
  attributes.desc = description_;
  attributes.type = type_;
  attributes.avatar = avatar_;
  attributes.color = color_;
  auto text = tev_json::to_json_string(attributes);
  if (!text.has_value()) return tev::Err(Error::failed_to_serialize_data());
  auto sealed = vault_key_.key().encrypt(bytes_of(text.value()));
  if (!sealed.has_value()) return tev::Err(Error::crypto(tev_crypto::Error::from_aes(std::move(sealed).error())));

  tev_vq_types::vault::VaultCreationRequest request;
  request.uuid = std::move(vault_id_);
  request.type = type_;
  request.enc_attrs = std::move(sealed).value();
  request.access = std::move(accesses_);
  return request;
}

}  // namespace tev_vault_creation
