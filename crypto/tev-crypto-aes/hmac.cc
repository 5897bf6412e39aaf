/*
 * Computes HMAC-SHA-256 tags through OpenSSL's EVP_MAC interface. The algorithm handle is shared
 * by the whole process, while each call to sign makes its own context, runs init, update and final
 * on it, and frees it on return. Any step that fails ends in one panic, so callers get no error to
 * handle.
 */
#include "crypto/tev-crypto-aes/hmac.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <memory>

#include "foundation/tev-log/panic.h"

namespace tev_crypto_aes {
namespace {

struct MacCtxFree {
  void operator()(EVP_MAC_CTX* ctx) const { EVP_MAC_CTX_free(ctx); }
};

// Fetched once per process; EVP_MAC objects are safe to share between threads.
EVP_MAC* hmac_algorithm() {
  static EVP_MAC* const mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  return mac;
}

}  // namespace

std::array<std::uint8_t, kHmacSha256Size> HmacSha256Key::sign(std::span<const std::uint8_t> message) const {
  std::array<std::uint8_t, kHmacSha256Size> out{};
  EVP_MAC* mac = hmac_algorithm();
  std::unique_ptr<EVP_MAC_CTX, MacCtxFree> ctx(mac != nullptr ? EVP_MAC_CTX_new(mac) : nullptr);
  char digest[] = "SHA256";
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                               OSSL_PARAM_construct_end()};
  // OpenSSL reads a null key pointer in EVP_MAC_init as "no key given", not as a key of length
  // zero. An empty key or message therefore passes this byte's address with size 0, and the byte
  // itself is not read.
  static const std::uint8_t kEmpty = 0;
  std::size_t len = 0;
  const bool ok = ctx && EVP_MAC_init(ctx.get(), key_.empty() ? &kEmpty : key_.data(), key_.size(), params) == 1 &&
                  EVP_MAC_update(ctx.get(), message.empty() ? &kEmpty : message.data(), message.size()) == 1 &&
                  EVP_MAC_final(ctx.get(), out.data(), &len, out.size()) == 1 && len == out.size();
  if (!ok) tev_log::forward_panic(tev_log::LoggableString("HMAC-SHA-256 is unavailable"));
  return out;
}

}  // namespace tev_crypto_aes
