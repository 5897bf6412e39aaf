#include "sdk/tev-sdk-vq-client/auth_flow.h"

#include "crypto/tev-crypto/error.h"
#include "foundation/tev-encoding/encoding.h"

namespace tev_sdk_vq_client::auth_flow {

tev_crypto::secret_key::SecretKey clone_secret_key(const tev_crypto::secret_key::SecretKey& key) {
  return tev_crypto::secret_key::SecretKey{key.format, key.id, key.secret.clone()};
}

AccountDetails AuthCredentials::to_account_details() const {
  return AccountDetails{credentials_->sign_in_address, credentials_->email,
                        clone_secret_key(credentials_->secret_key)};
}

tev::Result<tev_crypto_muk::Muk, Error> into_muk(std::unique_ptr<AccountUnlockProvider> provider,
                                                std::span<const tev_keychain::EncryptedKeyset> keysets) {
  std::unique_ptr<AccountUnlockProvider> owned = std::move(provider);
  return std::move(*owned).into_muk(keysets);
}

tev::Result<tev_crypto_muk::Muk, Error> UnlockCredentials::into_muk(
    std::span<const tev_keychain::EncryptedKeyset>) && {
  tev_crypto_muk::Muk muk = credentials_->muk;
  credentials_.reset();
  return muk;
}

tev::Result<tev_srp_x::KdfParameters, Error> convert_to_kdf_params(
    const tev_vq_types::auth::AuthUserAuthResponse& user_auth) {
  constexpr std::uint32_t kMinimumIterations = 10000;
  if (user_auth.iterations < kMinimumIterations) {
    return tev::Err(Error::to_internal_error("when validating pbkdf2 iteration parameters",
                                             tev_crypto::Error::invalid_pbkdf2_iterations(user_auth.iterations)));
  }
  auto salt = tev_encoding::from_base64url(user_auth.salt);
  if (!salt) return tev::Err(Error::new_internal_error("decoding of salt from base64url"));
  return tev_srp_x::KdfParameters{user_auth.method, user_auth.alg, std::move(salt).value(), user_auth.iterations};
}

}  // namespace tev_sdk_vq_client::auth_flow
