// The account's keysets as the server hands them out. A keyset record is the
// keychain's own input record, read once by one reader.
#ifndef TEV_VQ_TEV_VQ_TYPES_KEYSET_H_
#define TEV_VQ_TEV_VQ_TYPES_KEYSET_H_

#include <cstdint>
#include <vector>

#include "crypto/tev-keychain/keyset.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"

namespace tev_vq_types::keyset {

// "uuid", "encryptedBy", "sn" (i64), "encPriKey", "encSymKey", "pubKey",
// then the optional "encSPriKey" and "spubKey".
using Keyset = tev_keychain::EncryptedKeyset;

struct KeysetsResponse {
  std::int64_t version = 0;
  std::vector<Keyset> keysets;
};

tev::Result<KeysetsResponse, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<KeysetsResponse>);

}  // namespace tev_vq_types::keyset

#endif  // TEV_VQ_TEV_VQ_TYPES_KEYSET_H_
