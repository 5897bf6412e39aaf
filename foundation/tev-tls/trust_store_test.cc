/*
 * Checks the built-in root list, the counting of loaded anchors and the settings put into a client
 * context, all without opening a connection.
 */
#include "foundation/tev-tls/trust_store.h"

#include <gtest/gtest.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <set>
#include <string>

#include "foundation/tev-tls/builtin_roots.h"

namespace tev_tls {
namespace {

TEST(BuiltinRoots, AreDistinctSelfSignedCaCertificates) {
  const auto roots = builtin_root_certificates();
  ASSERT_GE(roots.size(), 100u);
  std::set<std::string> subjects;
  for (auto der : roots) {
    const unsigned char* p = der.data();
    X509* cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
    ASSERT_NE(cert, nullptr);
    // d2i_X509 moves p past what it read, so p must stop exactly at the end of the array.
    EXPECT_EQ(p, der.data() + der.size()) << "trailing bytes after a certificate";
    EXPECT_EQ(X509_check_ca(cert), 1);
    // This compares the names only; the signature is not checked.
    EXPECT_EQ(X509_NAME_cmp(X509_get_subject_name(cert), X509_get_issuer_name(cert)), 0);
    char* name = X509_NAME_oneline(X509_get_subject_name(cert), nullptr, 0);
    subjects.insert(name);
    OPENSSL_free(name);
    X509_free(cert);
  }
  // Some authorities have two roots under one subject (different keys).
  EXPECT_GE(subjects.size() + 10, roots.size());
}

TEST(TrustStore, LoadsBuiltinAndExtraAnchorsAndSkipsUnreadableOnes) {
  TrustOptions options;
  options.system_store = false;
  options.extra_roots_der = {{0x30, 0x03, 0x02, 0x01, 0x00}};  // not a certificate
  auto store = TrustStore::build(options);
  ASSERT_NE(store, nullptr);
  // The unreadable extra entry adds nothing, so the count is that of the built-in roots alone.
  EXPECT_EQ(store->loaded_anchor_count(), builtin_root_certificates().size());

  TrustOptions none;
  none.system_store = false;
  none.builtin_roots = false;
  EXPECT_EQ(TrustStore::build(none)->loaded_anchor_count(), 0u);
}

TEST(TrustStore, ClientContextOffersOnlyHttp11AndVerifiesPeers) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  default_trust_store()->configure_client(ctx);
  EXPECT_EQ(SSL_CTX_get_verify_mode(ctx), SSL_VERIFY_PEER);
  EXPECT_EQ(SSL_CTX_get_min_proto_version(ctx), TLS1_2_VERSION);
  SSL_CTX_free(ctx);
  const auto alpn = alpn_http11();
  // The escape \x08 ends before the h, which is not a hex digit; it is the length of "http/1.1".
  EXPECT_EQ(std::string(alpn.begin(), alpn.end()), std::string("\x08http/1.1"));
}

}  // namespace
}  // namespace tev_tls
