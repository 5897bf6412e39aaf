/*
 * Turns a SealedItem into the JSON text of a record, sealing overview and details separately in
 * the form chosen for each. Optional members are left out when unset, and the extra members go in
 * last.
 */
#include "testing/test-server/store_items.h"

#include <nlohmann/json.hpp>

#include "testing/test-server/jwe_envelope.h"
#include "testing/test-server/server_crypto.h"

namespace tev_test_server {
namespace {

using Json = nlohmann::ordered_json;

Json envelope(const VaultKeyFixture& key, EnvelopeForm form, const std::string& plaintext) {
  switch (form) {
    case EnvelopeForm::Sealed:
      return Json::parse(key.seal(plaintext));
    case EnvelopeForm::OtherKey:
      // A random key under the real key id gets past a check of the id and fails at decryption.
      return Json::parse(seal_envelope(random_bytes(32), key.kid, plaintext));
    case EnvelopeForm::NotAnObject:
      return Json::array({"not", "an", "envelope"});
  }
  return nullptr;
}

}  // namespace

std::string sealed_item_record(const VaultKeyFixture& key, const SealedItem& item) {
  Json record = {{"uuid", item.uuid},
                 {"templateUuid", item.template_uuid},
                 {"createdAt", item.created_at},
                 {"updatedAt", item.updated_at},
                 {"changerUuid", item.changer_uuid},
                 {"itemVersion", item.item_version}};
  if (item.trashed) record["trashed"] = *item.trashed;
  if (item.fave_index) record["faveIndex"] = *item.fave_index;
  record["encOverview"] = envelope(key, item.overview_form, item.overview);
  record["encDetails"] = envelope(key, item.details_form, item.details);
  const Json extra = Json::parse(item.extra_members);
  // Assigning by name after the rest lets an extra member win: {"itemVersion":7} replaces the
  // default 1.
  for (const auto& [name, value] : extra.items()) record[name] = value;
  return record.dump();
}

}  // namespace tev_test_server
