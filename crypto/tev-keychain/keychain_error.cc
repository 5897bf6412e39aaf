/*
 * Builds KeychainError values that wrap a crypto error and turns any KeychainError into text. Both
 * text forms go through write, which takes the name from kind_name and adds whichever payload the
 * error holds. The forms differ only in how an inner crypto error is printed.
 */
#include "crypto/tev-keychain/keychain_error.h"

#include "foundation/tev-log/panic.h"

namespace tev_keychain {

std::string_view kind_name(KeychainError::Kind kind) {
  // Indexed by the enum's value, so the names must keep the order of Kind. UnknownVault, for
  // example, has the value 8 and is the ninth name.
  static constexpr std::string_view kNames[] = {
      "FormingSymmetricKey",    "FormingEncryptedKey", "FormingRsaKey",     "FormingSigningKey",
      "DecryptingPrivateKey",   "DecryptingAllKeysets", "DecryptingSymmetricKey", "FindingVaultKey",
      "UnknownVault",           "DuplicateVaultKey",   "DecryptingWithVaultKey", "EncryptingItem",
      "DerivingMukSubKey",      "SrpXCryptionFailed",
  };
  return kNames[static_cast<std::size_t>(kind)];
}

KeychainError KeychainError::with_crypto(Kind kind, tev_crypto::Error e) {
  switch (kind) {
    case Kind::FormingEncryptedKey:
    case Kind::DecryptingAllKeysets:
    case Kind::FindingVaultKey:
    case Kind::UnknownVault:
    case Kind::DuplicateVaultKey:
      tev_log::forward_panic(tev_log::LoggableString("keychain error variant without a crypto error"));
    // Every kind not listed above is accepted, so a new kind without a crypto error must be added
    // to the list.
    default:
      return KeychainError(kind, std::move(e));
  }
}

namespace {
// Wraps the inner error so that formatting it through log_format gives its debug text.
struct DebugForm {
  const tev_crypto::Error* e;
};
tev_log::FmtResult log_format(tev_log::Formatter& f, const DebugForm& d) { return log_debug(f, *d.e); }

tev_log::FmtResult write(tev_log::Formatter& f, const KeychainError& e, bool debug) {
  const std::string_view name = kind_name(e.kind());
  if (const auto* inner = e.crypto_error()) {
    if (debug) return tev_log::write_tuple_variant(f, name, DebugForm{inner});
    return tev_log::write_tuple_variant(f, name, *inner);
  }
  if (const auto* id = e.vault_id()) return tev_log::write_tuple_variant(f, name, *id);
  if (const auto* envelope = e.envelope_error()) return tev_log::write_tuple_variant(f, name, *envelope);
  return tev_log::write_unit_variant(f, name);
}
}  // namespace

tev_log::FmtResult log_format(tev_log::Formatter& f, const KeychainError& e) { return write(f, e, false); }
tev_log::FmtResult log_debug(tev_log::Formatter& f, const KeychainError& e) { return write(f, e, true); }

}  // namespace tev_keychain
