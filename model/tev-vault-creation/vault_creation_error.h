// Why a new vault could not be made ready for the server.
#ifndef TEV_MODEL_TEV_VAULT_CREATION_VAULT_CREATION_ERROR_H_
#define TEV_MODEL_TEV_VAULT_CREATION_VAULT_CREATION_ERROR_H_

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

#include "crypto/tev-crypto/error.h"
#include "foundation/tev-log/loggable.h"
#include "model/tev-model-error/model_error.h"

namespace tev_vault_creation {

class Error {
 public:
  enum class Kind : std::uint8_t { CryptoError, FailedToSerializeData, NoAccessRecordsSpecified, NoRecoveryGroup };

  static Error crypto(tev_crypto::Error e) { return Error(Kind::CryptoError, std::move(e)); }
  static Error failed_to_serialize_data() { return Error(Kind::FailedToSerializeData, std::nullopt); }
  static Error no_access_records_specified() { return Error(Kind::NoAccessRecordsSpecified, std::nullopt); }
  // Declared for the wire of errors; vault creation never makes it.
  static Error no_recovery_group() { return Error(Kind::NoRecoveryGroup, std::nullopt); }

  Kind kind() const { return kind_; }
  // The crypto error of a CryptoError, else nullptr.
  const tev_crypto::Error* crypto_error() const { return crypto_ ? &*crypto_ : nullptr; }

 private:
  Error(Kind kind, std::optional<tev_crypto::Error> crypto) : kind_(kind), crypto_(std::move(crypto)) {}
  Kind kind_;
  std::optional<tev_crypto::Error> crypto_;
};

// The variant's name, CryptoError with the crypto error's log form in
// parentheses.
tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& e);
// The same with the crypto error's debug form.
tev_log::FmtResult log_debug(tev_log::Formatter& f, const Error& e);

// A vault's or a group's public key that could not be used: its crypto error,
// or a group record whose key is malformed.
struct MalformedGroup {};
using VaultPkError = std::variant<tev_crypto::Error, MalformedGroup>;

// The internal model error carrying the crypto error, or the text
// "malformed group", each as a LoggableError.
tev_model_error::Error vault_pk_error_into_model_error(VaultPkError error);

}  // namespace tev_vault_creation

#endif  // TEV_MODEL_TEV_VAULT_CREATION_VAULT_CREATION_ERROR_H_
