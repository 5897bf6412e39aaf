// Reads arbitrary bytes as every account-side server reply (the account
// attributes, keysets, a group, the group public keys) and as a vault access
// record. Findings: a crash, a sanitizer report, or a broken invariant: a
// vault access record that reads writes, and reads back as the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "sdk/tev-sdk-vq-client/routes/group.h"
#include "vq/tev-vq-types/account_attributes.h"
#include "vq/tev-vq-types/group.h"
#include "vq/tev-vq-types/keyset.h"
#include "vq/tev-vq-types/vault_access.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)tev_json::from_text<tev_vq_types::account::attributes::AccountAttributesResponse>(text);
  (void)tev_json::from_text<tev_vq_types::keyset::KeysetsResponse>(text);
  (void)tev_json::from_text<tev_vq_types::group::GroupRecord>(text);
  if (auto keys = tev_json::from_text<std::vector<tev_sdk_vq_client::routes::group::GroupPubKey>>(text)) {
    (void)tev_sdk_vq_client::routes::group::pubkeys_by_group(std::move(keys).value());
  }
  using tev_vq_types::vault::access::VaultAccessRecord;
  if (auto record = tev_json::from_text<VaultAccessRecord>(text); record.has_value()) {
    auto written = tev_json::to_json_string(record.value());
    if (!written.has_value()) std::abort();
    auto again = tev_json::from_text<VaultAccessRecord>(written.value());
    if (!again.has_value() || !(again.value() == record.value())) std::abort();
  }
  return 0;
}
