// What hosts see of an SSH key field besides the private key: the public key
// line, its fingerprint and a readable key type ("Ed25519", "RSA, 2048-bit").
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_SSH_KEY_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_SSH_KEY_H_

#include <string>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"

namespace tev_sdk_core::model::ssh_key {

struct SshKeyAttributes {
  std::string public_key;   // "publicKey": the authorized-keys line
  std::string fingerprint;  // "fingerprint": "SHA256:" + unpadded Base64
  std::string key_type;     // "keyType"

  friend bool operator==(const SshKeyAttributes&, const SshKeyAttributes&) = default;
};

// All three keys required; also the array of the three texts.
tev::Result<SshKeyAttributes, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                         tev_json::Tag<SshKeyAttributes>);
void write_json(tev_json::Writer& w, const SshKeyAttributes& attributes);

}  // namespace tev_sdk_core::model::ssh_key

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_SSH_KEY_H_
