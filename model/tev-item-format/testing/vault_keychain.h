// Test-only: an unlocked keychain that holds one vault key, made with OpenSSL
// alone (a keyset sealed by the unlock key, the vault key sealed to it with
// RSA-OAEP), and an OpenSSL oracle that opens envelopes with that key.
#ifndef TEV_MODEL_TEV_ITEM_FORMAT_TESTING_VAULT_KEYCHAIN_H_
#define TEV_MODEL_TEV_ITEM_FORMAT_TESTING_VAULT_KEYCHAIN_H_

#include <stdexcept>
#include <string>
#include <vector>

#include "crypto/tev-crypto-rsa/testing/openssl_fixtures.h"
#include "crypto/tev-keychain/keychain.h"
#include "crypto/tev-crypto-muk/muk.h"

namespace tev_item_format::testing {

namespace fx = tev_crypto_rsa::testing;

struct VaultKeychain {
  inline static const tev_uuid::Uuid<tev_uuid::Vault> kVault{"vault-with-key"};
  inline static const tev_uuid::Uuid<tev_uuid::Vault> kVaultWithoutKey{"vault-without-key"};

  fx::Bytes vault_key;
  tev_keychain::Keychain keychain;

  static VaultKeychain make() {
    const fx::Bytes muk = fx::random_bytes(32);
    const fx::Bytes sym = fx::random_bytes(32);
    const fx::OpensslRsaKey rsa = fx::OpensslRsaKey::generate(2048);
    const fx::Bytes vault_key = fx::random_bytes(32);
    const std::string record =
        R"({"uuid":"ksA","encryptedBy":"mp","sn":1,"encPriKey":)" +
        fx::gcm_envelope("ksA", sym, fx::as_bytes(rsa.private_jwk("ksA", "RSA-OAEP"))) + R"(,"encSymKey":)" +
        fx::gcm_envelope("mp", muk, fx::as_bytes(fx::symmetric_jwk("ksA", sym))) + R"(,"pubKey":)" +
        rsa.public_jwk("ksA", "RSA-OAEP") + R"(,"encSPriKey":null,"spubKey":null})";
    auto keyset = tev_keychain::EncryptedKeyset::from_text(record);
    if (!keyset.has_value()) throw std::runtime_error("keyset");
    auto wrapped = tev_crypto_jweb::JweB::from_text(
        fx::oaep_envelope(rsa, "ksA", false, fx::as_bytes(fx::symmetric_jwk("vault-key-id", vault_key))));
    if (!wrapped.has_value()) throw std::runtime_error("vault key envelope");
    auto jwk = tev_jose::jwk::symmetric::Jwk::from_text(fx::symmetric_jwk("mp", muk));
    auto unlock_key = tev_crypto_muk::Muk::new_from_jwk(std::move(jwk).value());
    if (!unlock_key.has_value()) throw std::runtime_error("muk");
    std::vector<tev_keychain::EncryptedKeyset> keysets;
    keysets.push_back(std::move(keyset).value());
    const tev_keychain::EncryptedVaultKey vaults[] = {{*wrapped, kVault}};
    auto unlocked = tev_keychain::Keychain::unlock_with_muk(std::move(unlock_key).value(), keysets, vaults);
    if (!unlocked.has_value() || !unlocked->failed_vaults.empty()) throw std::runtime_error("unlock");
    return VaultKeychain{vault_key, std::move(unlocked->keychain)};
  }

  // The plain text of an envelope, opened by OpenSSL with the vault key.
  std::string open(const tev_crypto_jweb::JweB& envelope) const {
    if (!envelope.iv.has_value() || !envelope.data.has_value()) throw std::runtime_error("envelope without iv or data");
    const fx::Bytes plain = fx::gcm_open(vault_key, *envelope.iv, *envelope.data);
    return std::string(plain.begin(), plain.end());
  }
};

}  // namespace tev_item_format::testing

#endif  // TEV_MODEL_TEV_ITEM_FORMAT_TESTING_VAULT_KEYCHAIN_H_
