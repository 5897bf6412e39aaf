#include "crypto/tev-crypto-muk/muk.h"

#include "crypto/tev-crypto-muk/hkdf.h"

namespace tev_crypto_muk {

std::string_view label(SubkeyType kind) {
  switch (kind) {
    case SubkeyType::SrpX:
      return "srpxkey";
    case SubkeyType::AccountResources:
      return "accountresourceskey";
    case SubkeyType::SearchWeights:
      return "searchweightskey";
    case SubkeyType::ShareItemSettings:
      return "shareitemsettingskey";
    case SubkeyType::ConfirmationSigner:
      return "confirmationsigner";
    case SubkeyType::UrlAutofillParent:
      return "vqx_autofill_parent_key";
  }
  return "";
}

tev::Result<Muk, tev_crypto::Error> Muk::new_from_jwk(tev_jose::jwk::symmetric::Jwk jwk) {
  auto key = tev_crypto_aes::AesKey::from_jwk(std::move(jwk));
  if (!key.has_value()) return tev::Err(tev_crypto::Error::from_aes(std::move(key).error()));
  return Muk(std::move(key).value());
}

tev::Result<tev_crypto_aes::AesKey, tev_crypto::Error> derive(SubkeyType kind, const Muk& muk) {
  const std::string_view info = label(kind);
  // The unlock key's bytes, through its own export (a wiped copy).
  const tev_jose::jwk::symmetric::Jwk exported = muk.key().to_jwk();
  tev::SecretBytes derived = hkdf_sha256(exported.k->bytes(), info, 32);
  auto key = tev_crypto_aes::AesKey::new_key(tev_jose::jwk::common::KeyAlgorithm::A256GCM,
                                             tev_crypto_kid::KeyId::from_cow(info), derived.span());
  derived.clear_and_release();
  if (!key.has_value()) return tev::Err(tev_crypto::Error::from_aes(std::move(key).error()));
  return std::move(key).value();
}

tev::Result<tev_crypto_aes::AesKey, tev_crypto::Error> Muk::derive_srp_x_key() const {
  return derive(SubkeyType::SrpX, *this);
}
tev::Result<tev_crypto_aes::AesKey, tev_crypto::Error> Muk::derive_account_resources_key() const {
  return derive(SubkeyType::AccountResources, *this);
}
tev::Result<tev_crypto_aes::AesKey, tev_crypto::Error> Muk::derive_search_weights_key() const {
  return derive(SubkeyType::SearchWeights, *this);
}
tev::Result<tev_crypto_aes::AesKey, tev_crypto::Error> Muk::derive_share_item_settings_key() const {
  return derive(SubkeyType::ShareItemSettings, *this);
}
tev::Result<tev_crypto_aes::AesKey, tev_crypto::Error> Muk::derive_url_autofill_parent_key() const {
  return derive(SubkeyType::UrlAutofillParent, *this);
}

}  // namespace tev_crypto_muk
