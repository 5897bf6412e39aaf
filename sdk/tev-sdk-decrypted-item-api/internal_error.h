// InternalError: a failure inside the item service that no server or user
// caused, with the place in the source where it was made. It is logged and
// reaches hosts only as the text of an Internal error.
//
// Log form (variant form): "Crypto(<location>, <crypto error>)",
// "Keychain(<location>, <keychain error>)", "JweB(<location>, <envelope
// error>)", "Serialization(<location>)", "Logic(<location>, <text>)", the
// location written "path:line".
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_INTERNAL_ERROR_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_INTERNAL_ERROR_H_

#include <string>
#include <utility>
#include <variant>

#include "crypto/tev-crypto-jweb/jweb.h"
#include "crypto/tev-crypto/error.h"
#include "crypto/tev-keychain/keychain_error.h"
#include "foundation/tev-base/source_location.h"
#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-decrypted-item-api/error.h"

namespace tev_sdk_decrypted_item_api {

class InternalError {
 public:
  struct Crypto {
    SourceLocation location;
    tev_crypto::Error error;
  };
  struct Keychain {
    SourceLocation location;
    tev_keychain::KeychainError error;
  };
  struct JweB {
    SourceLocation location;
    tev_crypto_jweb::JweBError error;
  };
  struct Serialization {
    SourceLocation location;
  };
  struct Logic {
    SourceLocation location;
    std::string text;
  };
  using Variant = std::variant<Crypto, Keychain, JweB, Serialization, Logic>;

  static InternalError crypto(tev_crypto::Error error, tev::SourceLocation where = tev::SourceLocation::current()) {
    return InternalError(Crypto{SourceLocation::from(where), std::move(error)});
  }
  static InternalError keychain(tev_keychain::KeychainError error,
                                tev::SourceLocation where = tev::SourceLocation::current()) {
    return InternalError(Keychain{SourceLocation::from(where), std::move(error)});
  }
  static InternalError jwe_b(tev_crypto_jweb::JweBError error,
                             tev::SourceLocation where = tev::SourceLocation::current()) {
    return InternalError(JweB{SourceLocation::from(where), std::move(error)});
  }
  static InternalError serialization(tev::SourceLocation where = tev::SourceLocation::current()) {
    return InternalError(Serialization{SourceLocation::from(where)});
  }
  static InternalError logic(std::string text, tev::SourceLocation where = tev::SourceLocation::current()) {
    return InternalError(Logic{SourceLocation::from(where), std::move(text)});
  }

  const Variant& variant() const { return variant_; }
  const SourceLocation& location() const;

 private:
  explicit InternalError(Variant variant) : variant_(std::move(variant)) {}
  Variant variant_;
};

tev_log::FmtResult log_format(tev_log::Formatter& f, const InternalError& error);

}  // namespace tev_sdk_decrypted_item_api

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_INTERNAL_ERROR_H_
