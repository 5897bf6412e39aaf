/*
 * Converts a vault's attributes from and to one JSON object. Reading and writing share the list of
 * unrecognised members, so a document that is read and written back keeps them, though they move
 * behind the six known keys.
 */
#include "model/tev-model-vault/vault_attributes.h"

namespace tev_model_vault {

tev::Result<VaultAttributes, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<VaultAttributes>) {
  VaultAttributes a;
  tev_json::Record record{"VaultAttributes"};
  // Has to be set before read_record runs, since unrecognised keys are stored through this
  // pointer.
  record.set_aside = &a.unknown_members;
  TEV_TRY(tev_json::read_record(d, record, tev_json::field("uuid", a.uuid), tev_json::field("name", a.name),
                                tev_json::field("desc", a.desc), tev_json::field("type", a.type),
                                tev_json::field("avatar", a.avatar), tev_json::field("color", a.color)));
  return a;
}

void write_json(tev_json::Writer& w, const VaultAttributes& a) {
  w.begin_object();
  w.field("uuid", a.uuid);
  w.field("name", a.name);
  w.field("desc", a.desc);
  w.field("type", a.type);
  w.field("avatar", a.avatar);
  w.field("color", a.color);
  for (const tev_json::Member& member : a.unknown_members) w.field(member.key, member.value);
  w.end_object();
}

}  // namespace tev_model_vault
