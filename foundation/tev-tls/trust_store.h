// The trust anchors of every TLS connection: the system trust store (found
// through SSL_CERT_FILE, SSL_CERT_DIR and OpenSSL's default places) together
// with the built-in public roots. Certificate and host-name verification are
// always on; nothing here can turn them off.
#ifndef TEV_FOUNDATION_TEV_TLS_TRUST_STORE_H_
#define TEV_FOUNDATION_TEV_TLS_TRUST_STORE_H_

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tev_tls {

struct TrustOptions {
  bool system_store = true;
  bool builtin_roots = true;
  // Further anchors in DER form; tests use this to trust their own CA.
  std::vector<std::vector<std::uint8_t>> extra_roots_der;
};

class TrustStore {
 public:
  // Builds a store from the options. Certificates that cannot be read are skipped.
  static std::shared_ptr<const TrustStore> build(const TrustOptions& options);
  ~TrustStore();
  TrustStore(const TrustStore&) = delete;
  TrustStore& operator=(const TrustStore&) = delete;

  // Installs the anchors and the client settings (TLS 1.2 or later, ALPN
  // "http/1.1" only, peer verification) into a client SSL_CTX.
  void configure_client(SSL_CTX* ctx) const;

  // Anchors added from the built-in and extra lists (the system store is looked up lazily).
  std::size_t loaded_anchor_count() const { return loaded_; }

 private:
  TrustStore(X509_STORE* store, std::size_t loaded) : store_(store), loaded_(loaded) {}
  X509_STORE* store_;
  std::size_t loaded_;
};

// The store of the default options, built once per process.
std::shared_ptr<const TrustStore> default_trust_store();

// The ALPN protocol list offered by every connection, in wire form.
std::span<const std::uint8_t> alpn_http11();

}  // namespace tev_tls

#endif  // TEV_FOUNDATION_TEV_TLS_TRUST_STORE_H_
