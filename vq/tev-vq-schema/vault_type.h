// The server's vault type: a one-letter code on vault records, vault
// attributes and the vault creation and update bodies.
#ifndef TEV_VQ_TEV_VQ_SCHEMA_VAULT_TYPE_H_
#define TEV_VQ_TEV_VQ_SCHEMA_VAULT_TYPE_H_

#include <cstdint>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-log/formatter.h"

namespace tev_vq_schema::vault {

enum class VaultType : std::uint8_t {
  Personal,     // "P"
  Everyone,     // "E"
  Transfer,     // "T"
  UserCreated,  // "U"
  TypeS,        // "S"
  TypeG,        // "G"
  TypeM,        // "M"
  TypeD,        // "D"
  Unsupported,  // written "Unsupported"; read from every other text
};

// The wire text: one letter, or "Unsupported".
std::string_view code(VaultType type);
// The variant's name ("UserCreated").
std::string_view name(VaultType type);

// A JSON string; exactly one of the eight upper-case letters names its
// variant, every other text (longer, lower-case, empty) is `Unsupported`.
// Any other JSON value fails ("expected variant identifier").
tev::Result<VaultType, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<VaultType>);
void write_json(tev_json::Writer& w, VaultType type);
tev_log::FmtResult log_format(tev_log::Formatter& f, VaultType type);

}  // namespace tev_vq_schema::vault

#endif  // TEV_VQ_TEV_VQ_SCHEMA_VAULT_TYPE_H_
