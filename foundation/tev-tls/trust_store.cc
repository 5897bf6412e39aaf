/*
 * Gathers trust anchors into one OpenSSL store and installs it, with the protocol limits, in
 * client contexts. Building adds the system paths, the built-in roots and the extra roots as the
 * options ask, and counts those decoded from the two lists. The default store is built on first
 * use and then shared.
 */
#include "foundation/tev-tls/trust_store.h"

#include <openssl/err.h>

#include "foundation/tev-tls/builtin_roots.h"

namespace tev_tls {
namespace {

bool add_der(X509_STORE* store, std::span<const std::uint8_t> der) {
  const unsigned char* p = der.data();
  X509* cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
  if (cert == nullptr) return false;
  // A duplicate of an anchor already present is not an error.
  X509_STORE_add_cert(store, cert);
  // The store holds its own reference to the certificate, so this one must be released.
  X509_free(cert);
  return true;
}

// Wire form: one length byte, 8, then the eight characters of the name.
constexpr std::uint8_t kAlpnHttp11[] = {8, 'h', 't', 't', 'p', '/', '1', '.', '1'};

}  // namespace

std::span<const std::uint8_t> alpn_http11() { return kAlpnHttp11; }

std::shared_ptr<const TrustStore> TrustStore::build(const TrustOptions& options) {
  X509_STORE* store = X509_STORE_new();
  if (store == nullptr) return nullptr;
  if (options.system_store) X509_STORE_set_default_paths(store);
  std::size_t loaded = 0;
  if (options.builtin_roots)
    for (auto der : builtin_root_certificates()) loaded += add_der(store, der) ? 1 : 0;
  for (const auto& der : options.extra_roots_der) loaded += add_der(store, der) ? 1 : 0;
  ERR_clear_error();  // skipped certificates leave nothing behind
  return std::shared_ptr<const TrustStore>(new TrustStore(store, loaded));
}

TrustStore::~TrustStore() { X509_STORE_free(store_); }

void TrustStore::configure_client(SSL_CTX* ctx) const {
  // set1 takes a further reference, so the context may outlive this object.
  SSL_CTX_set1_cert_store(ctx, store_);
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  SSL_CTX_set_alpn_protos(ctx, kAlpnHttp11, sizeof kAlpnHttp11);
}

std::shared_ptr<const TrustStore> default_trust_store() {
  static const std::shared_ptr<const TrustStore> store = TrustStore::build(TrustOptions{});
  return store;
}

}  // namespace tev_tls
