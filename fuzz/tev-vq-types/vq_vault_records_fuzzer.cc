// Reads arbitrary bytes as every vault-side server reply: item records and
// the item replies, the save and upload replies, vault records and the
// listing, the creation preflight. Findings: a crash or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/tev-json/json_record.h"
#include "sdk/tev-sdk-vq-client/routes/vault.h"
#include "vq/tev-vq-types/vault_creation.h"
#include "vq/tev-vq-types/vault_item.h"
#include "vq/tev-vq-types/vault_metadata.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  namespace item = tev_vq_types::vault::item;
  namespace routes = tev_sdk_vq_client::routes::vault;
  (void)tev_json::from_text<item::VaultItemDetailsResponse>(text);
  (void)tev_json::from_text<routes::VaultItemsBatchResponse>(text);
  (void)tev_json::from_text<routes::VaultItemsOverviewsResponse>(text);
  (void)tev_json::from_text<item::PatchVaultItemsResponse>(text);
  (void)tev_json::from_text<tev_vq_types::vault::file::FileKeyResponse>(text);
  (void)tev_json::from_text<tev_vq_types::vault::metadata::VaultMetadataResponse>(text);
  (void)tev_json::from_text<routes::VaultListResponse>(text);
  (void)tev_json::from_text<tev_vq_types::vault::preflight::VaultCreationPreflightData>(text);
  return 0;
}
