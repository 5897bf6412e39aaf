// KeychainError: why an unlock, a vault-key lookup or a vault envelope failed.
// Its text (log form) is the variant name, with the inner crypto error's text
// or the vault id in parentheses:
//   FormingSymmetricKey(E)  FormingEncryptedKey(J)  FormingRsaKey(E)
//   FormingSigningKey(E)    DecryptingPrivateKey(E) DecryptingAllKeysets
//   DecryptingSymmetricKey(E) FindingVaultKey       UnknownVault(<vault id>)
//   DuplicateVaultKey       DecryptingWithVaultKey(E) EncryptingItem(E)
//   DerivingMukSubKey(E)    SrpXCryptionFailed(E)
// FormingEncryptedKey and SrpXCryptionFailed are never raised by the keychain.
#ifndef TEV_CRYPTO_TEV_KEYCHAIN_KEYCHAIN_ERROR_H_
#define TEV_CRYPTO_TEV_KEYCHAIN_KEYCHAIN_ERROR_H_

#include <cstdint>
#include <string_view>
#include <variant>

#include "crypto/tev-crypto-jweb/jweb.h"
#include "crypto/tev-crypto/error.h"
#include "foundation/tev-log/loggable.h"
#include "foundation/tev-uuid/uuid.h"

namespace tev_keychain {

using VaultUuid = tev_uuid::Uuid<tev_uuid::Vault>;

class [[nodiscard]] KeychainError {
 public:
  enum class Kind : std::uint8_t {
    FormingSymmetricKey,
    FormingEncryptedKey,
    FormingRsaKey,
    FormingSigningKey,
    DecryptingPrivateKey,
    DecryptingAllKeysets,
    DecryptingSymmetricKey,
    FindingVaultKey,
    UnknownVault,
    DuplicateVaultKey,
    DecryptingWithVaultKey,
    EncryptingItem,
    DerivingMukSubKey,
    SrpXCryptionFailed,
  };

  // A variant carrying a crypto error (panics for the others).
  static KeychainError with_crypto(Kind kind, tev_crypto::Error e);
  static KeychainError forming_encrypted_key(tev_crypto_jweb::JweBError e) {
    return KeychainError(Kind::FormingEncryptedKey, std::move(e));
  }
  static KeychainError decrypting_all_keysets() { return KeychainError(Kind::DecryptingAllKeysets, std::monostate{}); }
  static KeychainError finding_vault_key() { return KeychainError(Kind::FindingVaultKey, std::monostate{}); }
  static KeychainError unknown_vault(VaultUuid id) { return KeychainError(Kind::UnknownVault, std::move(id)); }
  static KeychainError duplicate_vault_key() { return KeychainError(Kind::DuplicateVaultKey, std::monostate{}); }

  Kind kind() const { return kind_; }
  // The inner crypto error, or nullptr.
  const tev_crypto::Error* crypto_error() const { return std::get_if<tev_crypto::Error>(&payload_); }
  // The vault of UnknownVault, or nullptr.
  const VaultUuid* vault_id() const { return std::get_if<VaultUuid>(&payload_); }
  // The envelope error of FormingEncryptedKey, or nullptr.
  const tev_crypto_jweb::JweBError* envelope_error() const {
    return std::get_if<tev_crypto_jweb::JweBError>(&payload_);
  }

  friend bool operator==(const KeychainError&, const KeychainError&) = default;

 private:
  using Payload = std::variant<std::monostate, tev_crypto::Error, tev_crypto_jweb::JweBError, VaultUuid>;
  KeychainError(Kind kind, Payload payload) : kind_(kind), payload_(std::move(payload)) {}
  Kind kind_;
  Payload payload_;
};

std::string_view kind_name(KeychainError::Kind kind);

tev_log::FmtResult log_format(tev_log::Formatter& f, const KeychainError& e);
tev_log::FmtResult log_debug(tev_log::Formatter& f, const KeychainError& e);

}  // namespace tev_keychain

#endif  // TEV_CRYPTO_TEV_KEYCHAIN_KEYCHAIN_ERROR_H_
