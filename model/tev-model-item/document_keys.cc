#include "model/tev-model-item/document_keys.h"

namespace tev_model_item {

tev_crypto_item_keys::ItemDocumentSigningKey DocumentSigningKey::copy_of(
    const tev_crypto_item_keys::ItemDocumentSigningKey& key) {
  tev_jose::jwk::symmetric::Jwk jwk = key.to_jwk();
  // to_jwk always carries "k", so the key comes back whole.
  tev::SecretBytes bytes = jwk.k.has_value() ? std::move(*jwk.k).take_bytes() : tev::SecretBytes();
  return tev_crypto_item_keys::ItemDocumentSigningKey::construct_from_item(key.key_id(), std::move(bytes));
}

}  // namespace tev_model_item
