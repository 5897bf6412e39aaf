// What hosts see of an SSH key field besides the private key: the public key
// line, its fingerprint and a readable key type ("Ed25519", "RSA, 2048-bit").
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_SSH_KEY_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_SSH_KEY_H_

#include <string>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "model/tev-model-item-types/ssh_key_metadata.h"
#include "sdk/tev-sdk-core/error.h"

namespace tev_sdk_core::model::ssh_key {

struct SshKeyAttributes {
  std::string public_key;   // "publicKey": the authorized-keys line
  std::string fingerprint;  // "fingerprint": "SHA256:" + unpadded Base64
  std::string key_type;     // "keyType"

  // The record of stored metadata: the public line and fingerprint moved
  // over, the key type as "Ed25519" or "RSA, <bits>-bit"; the private key
  // text is dropped.
  static SshKeyAttributes from_internal(tev_model_item_types::SshKeyMetadata metadata);

  friend bool operator==(const SshKeyAttributes&, const SshKeyAttributes&) = default;
};

// All three keys required; also the array of the three texts.
tev::Result<SshKeyAttributes, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                         tev_json::Tag<SshKeyAttributes>);
void write_json(tev_json::Writer& w, const SshKeyAttributes& attributes);

// Reads a PEM private key without a passphrase and describes it: the text
// itself (unchanged), its public key line, fingerprint and key type. Any
// text the key reader refuses is ParsingPrivateKey; the reader's own error
// is dropped so that nothing of the key reaches a message.
tev::Result<tev_model_item_types::SshKeyMetadata, Error> derive_ssh_key_attributes(std::string private_key);

}  // namespace tev_sdk_core::model::ssh_key

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_SSH_KEY_H_
