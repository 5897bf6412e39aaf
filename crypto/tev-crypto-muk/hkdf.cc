#include "crypto/tev-crypto-muk/hkdf.h"

#include <openssl/core_names.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include "foundation/tev-log/panic.h"

namespace tev_crypto_muk {

tev::SecretBytes hkdf_sha256(std::span<const std::uint8_t> ikm, std::string_view label, std::size_t length) {
  tev::SecretBytes out(length);
  EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
  EVP_KDF_CTX* ctx = kdf != nullptr ? EVP_KDF_CTX_new(kdf) : nullptr;
  char digest[] = "SHA256";
  // An empty salt is passed as absent: OpenSSL then uses HashLen zero bytes.
  OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<std::uint8_t*>(ikm.data()), ikm.size()),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(label.data()), label.size()),
      OSSL_PARAM_construct_end(),
  };
  const bool ok = ctx != nullptr && EVP_KDF_derive(ctx, out.data(), out.size(), params) == 1;
  EVP_KDF_CTX_free(ctx);
  EVP_KDF_free(kdf);
  if (!ok) tev_log::forward_panic(tev_log::LoggableString("HKDF-SHA-256 derivation failed"));
  return out;
}

}  // namespace tev_crypto_muk
