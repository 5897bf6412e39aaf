#include "model/tev-vault-creation/vault_creation_error.h"

#include <string_view>

#include "foundation/tev-app-error/app_error.h"

namespace tev_vault_creation {

namespace {

std::string_view name(Error::Kind kind) {
  switch (kind) {
    case Error::Kind::CryptoError:
      return "CryptoError";
    case Error::Kind::FailedToSerializeData:
      return "FailedToSerializeData";
    case Error::Kind::NoAccessRecordsSpecified:
      return "NoAccessRecordsSpecified";
    case Error::Kind::NoRecoveryGroup:
      return "NoRecoveryGroup";
  }
  return "NoRecoveryGroup";
}

}  // namespace

tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& e) {
  if (const tev_crypto::Error* inner = e.crypto_error()) {
    return tev_log::write_tuple_variant(f, name(e.kind()), *inner);
  }
  return tev_log::write_unit_variant(f, name(e.kind()));
}

tev_log::FmtResult log_debug(tev_log::Formatter& f, const Error& e) {
  if (const tev_crypto::Error* inner = e.crypto_error()) {
    return f.write_str(name(e.kind())) && f.write_char('(') && log_debug(f, *inner) && f.write_char(')');
  }
  return tev_log::write_unit_variant(f, name(e.kind()));
}

tev_model_error::Error vault_pk_error_into_model_error(VaultPkError error) {
  if (auto* crypto = std::get_if<tev_crypto::Error>(&error)) {
    return tev_model_error::Error::internal(tev_app_error::box(std::move(*crypto)));
  }
  return tev_model_error::Error::internal(tev_app_error::box(std::string_view("malformed group")));
}

}  // namespace tev_vault_creation
