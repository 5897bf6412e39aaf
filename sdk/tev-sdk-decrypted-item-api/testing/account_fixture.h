// Test-only: an account made with OpenSSL alone (one keyset sealed by the
// unlock key, vault keys sealed to that keyset) and the envelopes its
// vaults' items are stored in.
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_TESTING_ACCOUNT_FIXTURE_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_TESTING_ACCOUNT_FIXTURE_H_

#include <string>
#include <string_view>
#include <vector>

#include "crypto/tev-crypto-muk/muk.h"
#include "crypto/tev-crypto-rsa/testing/openssl_fixtures.h"
#include "crypto/tev-jose/jwk_symmetric.h"

namespace tev_sdk_decrypted_item_api::testing {

namespace fx = tev_crypto_rsa::testing;

struct Account {
  fx::Bytes muk = fx::random_bytes(32);
  fx::Bytes sym = fx::random_bytes(32);
  fx::OpensslRsaKey rsa = fx::OpensslRsaKey::generate(2048);
  // A key of no keyset of the account.
  fx::OpensslRsaKey stranger_rsa = fx::OpensslRsaKey::generate(2048);

  // The keysets reply: {"version":..., "keysets":[the one keyset]}.
  std::string keysets_reply() const {
    return R"({"version":3,"keysets":[{"uuid":"ksA","encryptedBy":"mp","sn":1,"encPriKey":)" +
           fx::gcm_envelope("ksA", sym, fx::as_bytes(rsa.private_jwk("ksA", "RSA-OAEP"))) + R"(,"encSymKey":)" +
           fx::gcm_envelope("mp", muk, fx::as_bytes(fx::symmetric_jwk("ksA", sym))) + R"(,"pubKey":)" +
           rsa.public_jwk("ksA", "RSA-OAEP") + "}]}";
  }
  // A vault key sealed to the account's keyset; its key id is `kid`.
  std::string vault_key_envelope(const fx::Bytes& key, std::string_view kid = "vk") const {
    return fx::oaep_envelope(rsa, "ksA", false, fx::as_bytes(fx::symmetric_jwk(kid, key)));
  }
  tev_crypto_muk::Muk unlock_key() const {
    auto jwk = tev_jose::jwk::symmetric::Jwk::from_text(fx::symmetric_jwk("mp", muk));
    return tev_crypto_muk::Muk::new_from_jwk(std::move(jwk).value()).value();
  }
};

// One account per test binary (RSA key generation is slow).
inline const Account& account() {
  static const Account* a = new Account();
  return *a;
}

// A vault record of the given type; with its combined access holding
// `enc_vault_key` unless `with_access` is false.
inline std::string vault_reply(std::string_view id, std::string_view type, const std::string& enc_vault_key,
                               bool with_access = true) {
  std::string out = R"({"uuid":")" + std::string(id) + R"(","type":")" + std::string(type) +
                    R"(","createdAt":"2024-01-02T03:04:05Z","updatedAt":"2024-01-02T03:04:05+02:00",)"
                    R"("attrVersion":1,"contentVersion":4,"encAttrs":{"cty":"b5+jwk+json","kid":"x","enc":"A256GCM"},)"
                    R"("activeItemCount":2,"clientAccess":0)";
  if (with_access) {
    out += R"(,"combinedAccess":{"vaultUuid":")" + std::string(id) +
           R"(","accessorType":"user","accessorUuid":"u1","accessVersion":1,"acl":1,"leaseTimeout":0,)"
           R"("vaultKeySN":1,"encVaultKey":)" +
           enc_vault_key + R"(,"encryptedBy":"ksA"})";
  }
  return out + "}";
}

}  // namespace tev_sdk_decrypted_item_api::testing

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_TESTING_ACCOUNT_FIXTURE_H_
