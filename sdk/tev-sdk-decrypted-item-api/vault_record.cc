/*
 * Takes a fetched vault record through the checks and unpacking that vault reads need. One step
 * refuses a vault of the excluded type and, for the others, separates the combined access from the
 * record. Another decrypts the record's attributes and parses the plaintext as JSON. Failures come
 * back as Error values, and nothing is kept between calls.
 */
#include "sdk/tev-sdk-decrypted-item-api/vault_record.h"

#include <string_view>
#include <utility>

#include "foundation/tev-json/json_record.h"

namespace tev_sdk_decrypted_item_api {

tev::Result<void, Error> check_vault_type(tev_vq_schema::vault::VaultType type) {
  if (type == tev_vq_schema::vault::VaultType::TypeD) {
    return tev::Err(Error::bad_input("ID does not correspond to a vault"));
  }
  return {};
}

tev::Result<VaultRecordWithAccess, Error> split_vault_record(
    tev_vq_types::vault::metadata::VaultMetadataResponse record) {
  TEV_TRY(check_vault_type(record.type));
  if (!record.combined_access.has_value()) return tev::Err(Error::internal("combined access field is missing"));
  // Moving out of an optional leaves it engaged with a moved-from value, so the reset is what
  // makes the returned record show no combined access.
  tev_vq_types::vault::metadata::CombinedAccess access = std::move(*record.combined_access);
  record.combined_access.reset();
  return VaultRecordWithAccess{std::move(record), std::move(access)};
}

tev::Result<tev_model_vault::VaultAttributes, Error> open_vault_attributes(
    const tev_keychain::Keychain& keychain, const tev_vq_types::vault::metadata::VaultMetadataResponse& record,
    const char* decrypt_failure, const char* read_failure) {
  auto plain = keychain.decrypt_jwe_b(record.enc_attrs, record.uuid);
  if (!plain.has_value()) return tev::Err(Error::internal(decrypt_failure));
  // The view borrows the bytes of `plain`, which must stay alive until parsing is done.
  const std::string_view text(reinterpret_cast<const char*>(plain.value().span().data()), plain.value().span().size());
  auto attributes = tev_json::from_text<tev_model_vault::VaultAttributes>(text);
  if (!attributes.has_value()) return tev::Err(Error::internal(read_failure));
  return std::move(attributes).value();
}

}  // namespace tev_sdk_decrypted_item_api
