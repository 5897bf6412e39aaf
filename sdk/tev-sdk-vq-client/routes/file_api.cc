/*
 * Builds the file upload and download requests and sends them through the authenticated client.
 * The builders are separate from the coroutines that send them, so a request can be inspected
 * without a client. The flags set here decide which direction is sealed: an upload turns off body
 * encryption, a download turns off reply decryption.
 */
#include "sdk/tev-sdk-vq-client/routes/file_api.h"

#include <string>
#include <utility>

namespace tev_sdk_vq_client::routes {
namespace {

constexpr std::string_view kDownloadAccept = "application/octet-stream, application/json";

// Shared by both download routes, which differ only in their path. With decryption off, the caller
// receives the file's bytes as the server sent them and has to decrypt them itself.
RequestBuilder download(std::vector<std::string> path) {
  RequestBuilder builder = RequestBuilder(StandardMethod::Get, std::move(path))
                               .as_read()
                               .with_headers({{"Accept", std::string(kDownloadAccept)}});
  builder.decrypt_response = false;
  return builder;
}

}  // namespace

RequestBuilder upload_file_request(std::span<const std::uint8_t> encrypted_file) {
  RequestBuilder builder = RequestBuilder(StandardMethod::Post, {"api", "v3", "file"})
                               .with_headers({{"Content-Type", "application/octet-stream"},
                                              {"Content-Length", std::to_string(encrypted_file.size())}})
                               .with_body(Bytes(encrypted_file.begin(), encrypted_file.end()));
  builder.encrypt_body = false;
  return builder;
}

tev_async::Task<tev::Result<tev_vq_types::vault::file::FileKeyResponse, Error>> upload_file(
    const AuthenticatedVqClient& client, std::span<const std::uint8_t> encrypted_file) {
  // The reply is parsed into a typed record, unlike the downloads, because only the request body
  // skips the session's encryption.
  co_return co_await client.request<tev_vq_types::vault::file::FileKeyResponse>(upload_file_request(encrypted_file));
}

RequestBuilder get_file_request(const FileId& file_id) { return download({"api", "v3", "file", file_id.to_string()}); }

tev_async::Task<tev::Result<tev::SecretBytes, Error>> get_file(const AuthenticatedVqClient& client,
                                                               const FileId& file_id) {
  co_return co_await client.request_raw_bytes(get_file_request(file_id));
}

RequestBuilder get_item_file_request(const tev_uuid::Uuid<tev_uuid::Vault>& vault_id,
                                     const tev_uuid::Uuid<tev_uuid::Item>& item_id, const FileId& file_id) {
  // Segment order is vault, item, file. The ids have distinct types in the signature, so swapped
  // arguments do not compile, but swapped strings here would.
  return download({"api", "v2", "file", vault_id.to_string(), item_id.to_string(), file_id.to_string()});
}

tev_async::Task<tev::Result<tev::SecretBytes, Error>> get_item_file(const AuthenticatedVqClient& client,
                                                                    const tev_uuid::Uuid<tev_uuid::Vault>& vault_id,
                                                                    const tev_uuid::Uuid<tev_uuid::Item>& item_id,
                                                                    const FileId& file_id) {
  co_return co_await client.request_raw_bytes(get_item_file_request(vault_id, item_id, file_id));
}

}  // namespace tev_sdk_vq_client::routes
