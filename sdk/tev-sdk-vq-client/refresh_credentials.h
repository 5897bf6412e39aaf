// What a successful sign-in leaves for the next one: the account details it
// used, a copy of x and the user the server named. Made by the sign-in flow
// at its end and never changed; released with its secrets wiped.
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_REFRESH_CREDENTIALS_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_REFRESH_CREDENTIALS_H_

#include <string>

#include "sdk/tev-sdk-vq-client/auth_flow.h"

namespace tev_sdk_vq_client::refresh_credentials {

class RefreshCredentials final : public auth_flow::AuthProvider {
 public:
  RefreshCredentials(auth_flow::AccountDetails details, tev_srp_x::X srp_x, tev_uuid::Uuid<tev_uuid::User> user_uuid)
      : sign_in_address_(std::move(details.sign_in_address)),
        email_(std::move(details.email)),
        secret_key_(std::move(details.secret_key)),
        srp_x_(std::move(srp_x)),
        user_uuid_(std::move(user_uuid)) {}

  tev::Result<tev_srp_x::X, Error> compute_srp_x() const override { return srp_x_.clone(); }
  auth_flow::AccountDetails to_account_details() const override {
    return auth_flow::AccountDetails{sign_in_address_, email_, auth_flow::clone_secret_key(secret_key_)};
  }
  const tev_uuid::Uuid<tev_uuid::User>* known_user_uuid() const override { return &user_uuid_; }

 private:
  std::string sign_in_address_;
  tev_email_address::UserEmail email_;
  tev_crypto::secret_key::SecretKey secret_key_;
  tev_srp_x::X srp_x_;
  tev_uuid::Uuid<tev_uuid::User> user_uuid_;
};

}  // namespace tev_sdk_vq_client::refresh_credentials

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_REFRESH_CREDENTIALS_H_
