// Where a sign-in takes its credentials from, and how the account unlock key
// is handed out.
//
// The sign-in flow works with any AuthProvider: AuthCredentials (the decoded
// service-account token, for a client's first sign-in) or RefreshCredentials
// (what a sign-in leaves for the next, refresh_credentials.h). Neither holds a
// password: x comes ready-made and is never derived again.
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_AUTH_FLOW_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_AUTH_FLOW_H_

#include <memory>
#include <span>
#include <string>

#include "crypto/tev-crypto-muk/muk.h"
#include "crypto/tev-crypto/secret_key.h"
#include "crypto/tev-keychain/keyset.h"
#include "crypto/tev-srp-x/srp_x.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-email-address/user_email.h"
#include "foundation/tev-uuid/uuid.h"
#include "sdk/tev-sdk-service-account/types.h"
#include "sdk/tev-sdk-vq-client/error.h"
#include "vq/tev-vq-types/auth.h"

namespace tev_sdk_vq_client::auth_flow {

// An independent copy of a secret key (its secret text in a new wiping buffer).
tev_crypto::secret_key::SecretKey clone_secret_key(const tev_crypto::secret_key::SecretKey& key);

// Where to sign in, as whom, with which secret key.
struct AccountDetails {
  std::string sign_in_address;  // the normalised base URL
  tev_email_address::UserEmail email;
  tev_crypto::secret_key::SecretKey secret_key;

  AccountDetails clone() const { return {sign_in_address, email, clone_secret_key(secret_key)}; }
};

class AuthProvider {
 public:
  virtual ~AuthProvider() = default;
  // A copy of x.
  [[nodiscard]] virtual tev::Result<tev_srp_x::X, Error> compute_srp_x() const = 0;
  // Copies of the sign-in address, e-mail and secret key.
  virtual AccountDetails to_account_details() const = 0;
  // The signed-in user when a sign-in already named it; null otherwise.
  virtual const tev_uuid::Uuid<tev_uuid::User>* known_user_uuid() const = 0;
};

// The token's credentials for the first sign-in (signInAddress, email,
// secretKey and srpX are read; the user is not known yet).
class AuthCredentials final : public AuthProvider {
 public:
  explicit AuthCredentials(std::unique_ptr<tev_sdk_service_account::types::ServiceAccountCredentials> credentials)
      : credentials_(std::move(credentials)) {}
  tev::Result<tev_srp_x::X, Error> compute_srp_x() const override { return credentials_->srp_x.clone(); }
  AccountDetails to_account_details() const override;
  const tev_uuid::Uuid<tev_uuid::User>* known_user_uuid() const override { return nullptr; }
  // The token's credentials back, once the sign-in is over.
  std::unique_ptr<tev_sdk_service_account::types::ServiceAccountCredentials> into_credentials() && {
    return std::move(credentials_);
  }

 private:
  std::unique_ptr<tev_sdk_service_account::types::ServiceAccountCredentials> credentials_;
};

// Hands out the account unlock key once: into_muk consumes the provider.
class AccountUnlockProvider {
 public:
  virtual ~AccountUnlockProvider() = default;
  // The unlock key, given the account's encrypted keysets (which a provider
  // may use; the token's provider does not).
  [[nodiscard]] virtual tev::Result<tev_crypto_muk::Muk, Error> into_muk(
      std::span<const tev_keychain::EncryptedKeyset> keysets) && = 0;
};

// Takes the key out of a boxed provider, releasing the provider.
[[nodiscard]] tev::Result<tev_crypto_muk::Muk, Error> into_muk(std::unique_ptr<AccountUnlockProvider> provider,
                                                              std::span<const tev_keychain::EncryptedKeyset> keysets);

// The token's credentials, kept only to hand out its unlock key: a copy of
// the key, then the whole token is released (its secrets wipe themselves).
// Never fails.
class UnlockCredentials final : public AccountUnlockProvider {
 public:
  explicit UnlockCredentials(std::unique_ptr<tev_sdk_service_account::types::ServiceAccountCredentials> credentials)
      : credentials_(std::move(credentials)) {}
  tev::Result<tev_crypto_muk::Muk, Error> into_muk(std::span<const tev_keychain::EncryptedKeyset> keysets) &&
      override;

 private:
  std::unique_ptr<tev_sdk_service_account::types::ServiceAccountCredentials> credentials_;
};

// The key-derivation parameters of a lookup reply: iterations below 10000
// fail with Internal "when validating pbkdf2 iteration parameters:
// InvalidPbkdf2Iterations(<n>)" (before the salt is looked at); a salt that is
// not base64url ("=" padding tolerated) fails with Internal "decoding of salt
// from base64url".
[[nodiscard]] tev::Result<tev_srp_x::KdfParameters, Error> convert_to_kdf_params(
    const tev_vq_types::auth::AuthUserAuthResponse& user_auth);

}  // namespace tev_sdk_vq_client::auth_flow

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_AUTH_FLOW_H_
