// The account unlock key (Muk) and the sub-keys derived from it.
//
// The unlock key arrives as a symmetric JWK; it must carry "alg" A256GCM and a
// 32-byte "k" ("kty", "ext" and "key_ops" are not looked at). A sub-key is
// HKDF-SHA-256 of the unlock key's bytes with an empty salt and the kind's
// label as info, 32 bytes, made into an AES-256-GCM key whose key id is that
// same label:
//   SrpX "srpxkey", AccountResources "accountresourceskey",
//   SearchWeights "searchweightskey", ShareItemSettings "shareitemsettingskey",
//   ConfirmationSigner "confirmationsigner" (nothing derives it),
//   UrlAutofillParent "vqx_autofill_parent_key".
#ifndef TEV_CRYPTO_TEV_CRYPTO_MUK_MUK_H_
#define TEV_CRYPTO_TEV_CRYPTO_MUK_MUK_H_

#include <cstdint>
#include <string_view>

#include "crypto/tev-crypto-aes/aes_key.h"
#include "crypto/tev-crypto/error.h"
#include "crypto/tev-jose/jwk_symmetric.h"
#include "foundation/tev-base/result.h"

namespace tev_crypto_muk {

enum class SubkeyType : std::uint8_t {
  SrpX,
  AccountResources,
  SearchWeights,
  ShareItemSettings,
  ConfirmationSigner,
  UrlAutofillParent,
};

// The label of a kind: the HKDF info and the sub-key's key id.
std::string_view label(SubkeyType kind);

class Muk {
 public:
  // The only way to make an unlock key: SymmetricKeyBadFields(kid) without
  // "k" or "alg", WrongKeyType(Oct) for another alg,
  // SymmetricKeyConstructionParam unless "k" is 32 bytes.
  [[nodiscard]] static tev::Result<Muk, tev_crypto::Error> new_from_jwk(tev_jose::jwk::symmetric::Jwk jwk);

  const tev_crypto_aes::AesKey& key() const { return key_; }

  [[nodiscard]] tev::Result<tev_crypto_aes::AesKey, tev_crypto::Error> derive_srp_x_key() const;
  [[nodiscard]] tev::Result<tev_crypto_aes::AesKey, tev_crypto::Error> derive_account_resources_key() const;
  [[nodiscard]] tev::Result<tev_crypto_aes::AesKey, tev_crypto::Error> derive_search_weights_key() const;
  [[nodiscard]] tev::Result<tev_crypto_aes::AesKey, tev_crypto::Error> derive_share_item_settings_key() const;
  [[nodiscard]] tev::Result<tev_crypto_aes::AesKey, tev_crypto::Error> derive_url_autofill_parent_key() const;

 private:
  explicit Muk(tev_crypto_aes::AesKey key) : key_(std::move(key)) {}
  tev_crypto_aes::AesKey key_;
};

// The sub-key of `kind` (the derivation buffer is wiped whatever the result).
[[nodiscard]] tev::Result<tev_crypto_aes::AesKey, tev_crypto::Error> derive(SubkeyType kind, const Muk& muk);

}  // namespace tev_crypto_muk

#endif  // TEV_CRYPTO_TEV_CRYPTO_MUK_MUK_H_
