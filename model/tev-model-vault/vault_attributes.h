// A vault's descriptive data, the document sealed with the vault key into the
// server's "encAttrs".
#ifndef TEV_MODEL_TEV_MODEL_VAULT_VAULT_ATTRIBUTES_H_
#define TEV_MODEL_TEV_MODEL_VAULT_VAULT_ATTRIBUTES_H_

#include <optional>
#include <string>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_value.h"
#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-uuid/uuid.h"
#include "vq/tev-vq-schema/vault_type.h"

namespace tev_model_vault {

// Read from an object (keys in any order; absent or null optional values give
// none; "type" is required; a key given twice fails). Written compactly with
// the keys uuid, name, desc, type, avatar, color in that order, every one of
// them always, none as null; then the members this version does not know, as
// they were read, so that an update keeps what other clients stored.
struct VaultAttributes {
  std::optional<tev_uuid::Uuid<tev_uuid::Vault>> uuid;
  std::optional<std::string> name;
  std::optional<std::string> desc;
  tev_vq_schema::vault::VaultType type = tev_vq_schema::vault::VaultType::Unsupported;
  std::optional<std::string> avatar;
  std::optional<std::string> color;
  tev_json::Value::Object unknown_members;  // in arrival order

  friend bool operator==(const VaultAttributes&, const VaultAttributes&) = default;
};

tev::Result<VaultAttributes, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<VaultAttributes>);
void write_json(tev_json::Writer& w, const VaultAttributes& attributes);

}  // namespace tev_model_vault

#endif  // TEV_MODEL_TEV_MODEL_VAULT_VAULT_ATTRIBUTES_H_
