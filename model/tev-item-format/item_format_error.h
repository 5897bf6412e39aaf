// ItemFormatError: why saving an item into its stored form failed. Each kind
// carries its cause and the source position of the statement that raised it.
// It has no display text of its own: callers turn it into an error of their
// own kind with their own message.
#ifndef TEV_MODEL_TEV_ITEM_FORMAT_ITEM_FORMAT_ERROR_H_
#define TEV_MODEL_TEV_ITEM_FORMAT_ITEM_FORMAT_ERROR_H_

#include <cstdint>
#include <variant>

#include "crypto/tev-crypto-jweb/jweb.h"
#include "crypto/tev-crypto/error.h"
#include "crypto/tev-keychain/keychain_error.h"
#include "foundation/tev-base/source_location.h"

namespace tev_item_format {

class [[nodiscard]] ItemFormatError {
 public:
  enum class Kind : std::uint8_t {
    Keychain,       // the vault key is missing, or encrypting with it failed
    Crypto,         // an account-cryptography failure (no randomness)
    Json,           // an envelope could not be written as JSON text
    Serialization,  // a document could not be written as JSON bytes (the cause is dropped)
  };

  static ItemFormatError keychain(tev_keychain::KeychainError e,
                                  tev::SourceLocation where = tev::SourceLocation::current()) {
    return ItemFormatError(Kind::Keychain, std::move(e), where);
  }
  static ItemFormatError crypto(tev_crypto::Error e, tev::SourceLocation where = tev::SourceLocation::current()) {
    return ItemFormatError(Kind::Crypto, std::move(e), where);
  }
  static ItemFormatError json(tev_crypto_jweb::JweBError e,
                              tev::SourceLocation where = tev::SourceLocation::current()) {
    return ItemFormatError(Kind::Json, std::move(e), where);
  }
  static ItemFormatError serialization(tev::SourceLocation where = tev::SourceLocation::current()) {
    return ItemFormatError(Kind::Serialization, std::monostate{}, where);
  }

  Kind kind() const { return kind_; }
  const tev::SourceLocation& location() const { return where_; }
  // The cause of the kind (nullptr for another kind).
  const tev_keychain::KeychainError* keychain_error() const { return std::get_if<tev_keychain::KeychainError>(&cause_); }
  const tev_crypto::Error* crypto_error() const { return std::get_if<tev_crypto::Error>(&cause_); }
  const tev_crypto_jweb::JweBError* json_error() const { return std::get_if<tev_crypto_jweb::JweBError>(&cause_); }

 private:
  using Cause = std::variant<std::monostate, tev_keychain::KeychainError, tev_crypto::Error, tev_crypto_jweb::JweBError>;
  ItemFormatError(Kind kind, Cause cause, tev::SourceLocation where)
      : kind_(kind), cause_(std::move(cause)), where_(where) {}

  Kind kind_;
  Cause cause_;
  tev::SourceLocation where_;
};

// "Keychain(<cause>) at file:line:column", and so on; the debug form is the same.
tev_log::FmtResult log_format(tev_log::Formatter& f, const ItemFormatError& e);
inline tev_log::FmtResult log_debug(tev_log::Formatter& f, const ItemFormatError& e) { return log_format(f, e); }

}  // namespace tev_item_format

#endif  // TEV_MODEL_TEV_ITEM_FORMAT_ITEM_FORMAT_ERROR_H_
