// The identity text I of an exchange.
#ifndef TEV_CRYPTO_TEV_SRP_IDENTITY_H_
#define TEV_CRYPTO_TEV_SRP_IDENTITY_H_

#include <string>
#include <string_view>

namespace tev_srp {

// A source of the identity text.
class SrpIdentifier {
 public:
  virtual ~SrpIdentifier() = default;
  virtual std::string compute_identifier() const = 0;
};

// The server's identity of an account: unpadded base64url of
// SHA-256(SHA-256(account key id) || SHA-256(e-mail)), the texts hashed as
// their bytes exactly as held; 43 characters. Borrows both texts.
class VqAuthIdent final : public SrpIdentifier {
 public:
  VqAuthIdent(std::string_view email, std::string_view account_key_id)
      : email_(email), account_key_id_(account_key_id) {}
  std::string compute_identifier() const override;

 private:
  std::string_view email_;
  std::string_view account_key_id_;
};

}  // namespace tev_srp

#endif  // TEV_CRYPTO_TEV_SRP_IDENTITY_H_
