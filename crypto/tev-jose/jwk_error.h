// JwkError: the failure of key-component conversion.
//   WrongKeyType(kt): "WrongKeyType(" + kt's log name + ")"
//   BadEcKeyFields:   "BadEcKeyFields"
//   JwkBadEncoding:   "JwkBadEncoding" (a component that is not Base64url)
#ifndef TEV_CRYPTO_TEV_JOSE_JWK_ERROR_H_
#define TEV_CRYPTO_TEV_JOSE_JWK_ERROR_H_

#include "crypto/tev-jose/jwk_common.h"
#include "foundation/tev-log/loggable.h"

namespace tev_jose::jwk {

class [[nodiscard]] JwkError {
 public:
  enum class Kind : std::uint8_t { BadEcKeyFields, JwkBadEncoding, WrongKeyType };

  static JwkError wrong_key_type(common::KeyType kt) { return JwkError(Kind::WrongKeyType, kt); }
  static JwkError bad_ec_key_fields() { return JwkError(Kind::BadEcKeyFields, common::KeyType::RSA); }
  static JwkError jwk_bad_encoding() { return JwkError(Kind::JwkBadEncoding, common::KeyType::RSA); }

  Kind kind() const { return kind_; }
  // The key type of WrongKeyType.
  common::KeyType key_type() const { return key_type_; }

  friend bool operator==(const JwkError& a, const JwkError& b) {
    return a.kind_ == b.kind_ && (a.kind_ != Kind::WrongKeyType || a.key_type_ == b.key_type_);
  }

 private:
  JwkError(Kind kind, common::KeyType kt) : kind_(kind), key_type_(kt) {}
  Kind kind_;
  common::KeyType key_type_;
};

// Display, log and debug form (the same text).
tev_log::FmtResult log_format(tev_log::Formatter& f, const JwkError& e);
inline tev_log::FmtResult log_debug(tev_log::Formatter& f, const JwkError& e) { return log_format(f, e); }

}  // namespace tev_jose::jwk

#endif  // TEV_CRYPTO_TEV_JOSE_JWK_ERROR_H_
