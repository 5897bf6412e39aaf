// Reads arbitrary bytes as a keyset record and unlocks with it under a fixed
// unlock key: every outcome must be a value, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "crypto/tev-keychain/keychain.h"

namespace {
const tev_crypto_muk::Muk& fixed_muk() {
  static const tev_crypto_muk::Muk muk = [] {
    auto jwk = tev_jose::jwk::symmetric::Jwk::from_text(
        R"({"kid":"mp","alg":"A256GCM","k":"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8"})");
    return std::move(tev_crypto_muk::Muk::new_from_jwk(std::move(jwk).value())).value();
  }();
  return muk;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto record = tev_keychain::EncryptedKeyset::from_text(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!record.has_value()) return 0;
  const tev_keychain::VaultUuid vault("v");
  const tev_keychain::EncryptedVaultKey pair{record->enc_sym_key, vault};
  (void)tev_keychain::Keychain::unlock_with_muk(fixed_muk(), std::span(&*record, 1), std::span(&pair, 1));
  return 0;
}
