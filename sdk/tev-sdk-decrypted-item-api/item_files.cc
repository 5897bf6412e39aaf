/*
 * Holds the size rules of item files and the two client operations that apply them. An upload
 * checks length and name, encrypts the content, sends the encrypted bytes and completes the file's
 * attributes with the id and signing key from the reply. A download starts from such attributes:
 * they choose the route, bound the reply and decrypt it. Neither operation touches an item;
 * storing the returned attributes in one is left to the caller. Each failure comes back as an
 * Error, and a refusal for size, name or missing id happens before a request is sent.
 */
#include "sdk/tev-sdk-decrypted-item-api/item_files.h"

#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "crypto/tev-crypto-item-keys/item_keys.h"
#include "crypto/tev-crypto/error.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-vq-client/routes/file_api.h"

namespace tev_sdk_decrypted_item_api {

namespace internal {

tev::Result<void, Error> check_upload_length(std::uint64_t length) {
  // A length of 4,294,967,296 stops here, while 4,294,967,295 goes on to the next check. In the
  // other order the size limit would catch both, and this error could never occur.
  if (length > std::numeric_limits<std::uint32_t>::max()) {
    return tev::Err(Error::internal("file content size conversion failed"));
  }
  if (length > kMaxFileSize) return tev::Err(Error::file_too_large());
  return {};
}

std::uint64_t download_limit(const tev_model_item::DocumentAttributes& attributes) {
  const std::uint64_t recorded = attributes.encrypted_size;
  // The condition covers both tests: a recorded 316 gives 316, while 0 and 50,000,017 both give
  // 50,000,016.
  return recorded == 0 || recorded > kMaxEncryptedFileSize ? kMaxEncryptedFileSize : recorded;
}

}  // namespace internal

tev_async::Task<tev::Result<tev_model_item::DocumentAttributes, Error>> DecryptedItemClient::upload_file(
    std::string file_name, tev::SecretBytes content) {
  // Runs before the name check and the encryption, so a file that is too large and has no name is
  // reported as too large.
  TEV_CO_TRY(internal::check_upload_length(content.size()));
  if (file_name.empty()) co_return tev::Err(Error::file_without_name());

  auto encrypted = tev_model_item::DocumentAttributes::encrypt_new_document(file_name, std::move(content));
  if (!encrypted.has_value()) co_return tev::Err(Error::internal_error("encrypting file", encrypted.error()));
  tev_model_item::NewDocument document = std::move(encrypted).value();

  // The request holds its own copy of the bytes; ours goes before it is
  // sent, so that at most two copies of the file are alive at once.
  tev_sdk_vq_client::RequestBuilder request = tev_sdk_vq_client::routes::upload_file_request(document.encrypted.span());
  document.encrypted.clear_and_release();
  auto uploaded = co_await client_->request<tev_vq_types::vault::file::FileKeyResponse>(std::move(request));
  if (!uploaded.has_value()) {
    co_return tev::Err(Error::from_vq_client_error(std::move(uploaded).error(), OperationContext::File));
  }
  tev_vq_types::vault::file::FileKeyResponse reply = std::move(uploaded).value();
  document.attributes.document_id = std::move(reply.file_id);

  // The server has answered with an id by now, yet a key that does not convert fails the whole
  // upload. Attributes returned without the key would later send get_file_content to the route for
  // files that have none.
  auto signing_key = tev_crypto_item_keys::ItemDocumentSigningKey::from_jwk(std::move(reply.signing_key));
  if (!signing_key.has_value()) {
    co_return tev::Err(Error::internal_error("can't convert to signing key", signing_key.error()));
  }
  document.attributes.signing_key.emplace(std::move(signing_key).value());
  // The move is needed because a member of a local variable is not moved implicitly on return.
  co_return std::move(document.attributes);
}

tev_async::Task<tev::Result<tev::SecretBytes, Error>> DecryptedItemClient::get_file_content(
    const tev_model_item::DocumentAttributes& attributes, VaultUuid vault_id, tev_uuid::Uuid<tev_uuid::Item> item_id) {
  // This is the size the attributes claim. The bytes that really arrive are bounded separately,
  // through max_reply_bytes.
  if (attributes.unencrypted_size > kMaxFileSize) co_return tev::Err(Error::file_too_large());
  if (!attributes.document_id.has_value()) co_return tev::Err(Error::internal("file uuid not found"));

  namespace routes = tev_sdk_vq_client::routes;
  // A file with a signing key is fetched through its vault and item. Without one the file id is
  // enough, and the vault and item ids go unused.
  tev_sdk_vq_client::RequestBuilder request =
      attributes.signing_key.has_value() ? routes::get_item_file_request(vault_id, item_id, *attributes.document_id)
                                         : routes::get_file_request(*attributes.document_id);
  request.max_reply_bytes = internal::download_limit(attributes);
  auto downloaded = co_await client_->request_raw_bytes(std::move(request));
  if (!downloaded.has_value()) {
    // More bytes than the attributes record: content that does not match
    // them, ended as the integrity check ends such content.
    if (downloaded.error().is_reply_too_long()) {
      co_return tev::Err(Error::internal_error(
          "error decrypting file", tev_crypto::Error::plain(tev_crypto::Error::Kind::DecryptionHashMismatch)));
    }
    co_return tev::Err(Error::from_vq_client_error(std::move(downloaded).error(), OperationContext::File));
  }

  // The result has two layers: an error when decrypting failed, and an empty optional when there
  // was nothing to decrypt with. An empty reply body ends in the second case too, even if the
  // attributes hold a key.
  auto decrypted = attributes.decrypt(std::move(downloaded).value());
  if (!decrypted.has_value()) co_return tev::Err(Error::internal_error("error decrypting file", decrypted.error()));
  std::optional<tev::SecretBytes> content = std::move(decrypted).value();
  if (!content.has_value()) co_return tev::Err(Error::internal("missing file encryption key"));
  co_return std::move(*content);
}

}  // namespace tev_sdk_decrypted_item_api
