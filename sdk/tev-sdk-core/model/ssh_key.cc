#include "sdk/tev-sdk-core/model/ssh_key.h"

namespace tev_sdk_core::model::ssh_key {

tev::Result<SshKeyAttributes, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                         tev_json::Tag<SshKeyAttributes>) {
  SshKeyAttributes a;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"SshKeyAttributes"}, tev_json::field("publicKey", a.public_key),
                                tev_json::field("fingerprint", a.fingerprint),
                                tev_json::field("keyType", a.key_type)));
  return a;
}

void write_json(tev_json::Writer& w, const SshKeyAttributes& attributes) {
  w.begin_object();
  w.field("publicKey", attributes.public_key);
  w.field("fingerprint", attributes.fingerprint);
  w.field("keyType", attributes.key_type);
  w.end_object();
}

}  // namespace tev_sdk_core::model::ssh_key
