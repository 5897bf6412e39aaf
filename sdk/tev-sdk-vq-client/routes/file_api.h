// The file routes. The upload sends the file's encrypted bytes as they are
// (not sealed again), with their type and length, and opens the sealed reply;
// the downloads ask for bytes and hand back the reply unopened. A document
// whose attributes hold a signing key is fetched by its vault, item and file
// (get_item_file), any other by its file id alone (get_file).
//
//   upload_file(bytes)                  POST api/v3/file
//   get_file(file)                      GET  api/v3/file/{file}
//   get_item_file(vault, item, file)    GET  api/v2/file/{vault}/{item}/{file}
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_FILE_API_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_FILE_API_H_

#include <cstdint>
#include <span>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-uuid/uuid.h"
#include "sdk/tev-sdk-vq-client/authenticated_client.h"
#include "vq/tev-vq-types/vault_item.h"

namespace tev_sdk_vq_client::routes {

using FileId = tev_uuid::Uuid<tev_uuid::File>;

RequestBuilder upload_file_request(std::span<const std::uint8_t> encrypted_file);
tev_async::Task<tev::Result<tev_vq_types::vault::file::FileKeyResponse, Error>> upload_file(
    const AuthenticatedVqClient& client, std::span<const std::uint8_t> encrypted_file);

RequestBuilder get_file_request(const FileId& file_id);
tev_async::Task<tev::Result<tev::SecretBytes, Error>> get_file(const AuthenticatedVqClient& client,
                                                               const FileId& file_id);

RequestBuilder get_item_file_request(const tev_uuid::Uuid<tev_uuid::Vault>& vault_id,
                                     const tev_uuid::Uuid<tev_uuid::Item>& item_id, const FileId& file_id);
tev_async::Task<tev::Result<tev::SecretBytes, Error>> get_item_file(const AuthenticatedVqClient& client,
                                                                    const tev_uuid::Uuid<tev_uuid::Vault>& vault_id,
                                                                    const tev_uuid::Uuid<tev_uuid::Item>& item_id,
                                                                    const FileId& file_id);

}  // namespace tev_sdk_vq_client::routes

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_FILE_API_H_
