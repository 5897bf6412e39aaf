/*
 * Encrypts a new file and describes the result in its attributes, and later turns downloaded bytes
 * back into the file's content with those same attributes. Both directions work inside the buffer
 * they are handed, so the sizes and the hash depend on when they are taken relative to the cipher
 * call. The integrity hash covers the encrypted bytes, which lets decrypt() reject a damaged
 * download before it touches the key.
 */
#include "model/tev-model-item/document_attributes.h"

#include <algorithm>

#include "crypto/tev-crypto/helpers.h"

namespace tev_model_item {

tev::Result<NewDocument, tev_crypto::Error> DocumentAttributes::encrypt_new_document(std::string_view file_name,
                                                                                     tev::SecretBytes content) {
  TEV_ASSIGN_OR_RETURN(tev_crypto_item_keys::ItemDocumentEncryptionKey key,
                       tev_crypto_item_keys::ItemDocumentEncryptionKey::create());
  // Taken before the in-place encryption, which grows `content` by the tag: 40 plain bytes are 56
  // afterwards.
  const std::uint64_t plain_size = content.size();
  auto nonce = key.key().encrypt_in_place(content);
  if (!nonce.has_value()) return tev::Err(tev_crypto::Error::from_aes(std::move(nonce).error()));

  // Braced initializers run in order, so the hash and the encrypted size are read from `content`
  // before the last initializer moves it away.
  NewDocument out{DocumentAttributes{
                      .encryption_key = DocumentEncryptionKey(std::move(key)),
                      .signing_key = std::nullopt,
                      .file_name = std::string(file_name),
                      .integrity_hash = tev_crypto::digest::sha256(content.span()),
                      .document_id = std::nullopt,
                      .unencrypted_size = plain_size,
                      .encrypted_size = content.size(),
                      .nonce = *nonce,
                  },
                  std::move(content)};
  return out;
}

tev::Result<std::optional<tev::SecretBytes>, tev_crypto::Error> DocumentAttributes::decrypt(
    tev::SecretBytes downloaded) const {
  if (downloaded.empty()) return std::optional<tev::SecretBytes>();
  if (!integrity_hash.empty()) {
    const std::vector<std::uint8_t> digest = tev_crypto::digest::sha256(downloaded.span());
    // The sizes are compared first because this form of std::equal takes its length from `digest`
    // alone and would read past a shorter stored hash.
    if (digest.size() != integrity_hash.size() || !std::equal(digest.begin(), digest.end(), integrity_hash.begin())) {
      return tev::Err(tev_crypto::Error::plain(tev_crypto::Error::Kind::DecryptionHashMismatch));
    }
  }
  if (!encryption_key.has_value()) return std::optional<tev::SecretBytes>();
  auto opened = encryption_key->key().key().decrypt_in_place(downloaded, nonce);
  if (!opened.has_value()) return tev::Err(tev_crypto::Error::from_aes(std::move(opened).error()));
  return std::optional<tev::SecretBytes>(std::move(downloaded));
}

}  // namespace tev_model_item
