/*
 * Makes P-256 keys and X.509 certificates in memory for TLS servers on the loopback interface. A
 * certificate is built in a fixed order: make_cert fills in the fields, add_ext appends the
 * extensions, and X509_sign comes last because the signature covers everything before it. The CA
 * signs itself in its constructor and afterwards lends its key and name to the leaves it issues.
 * Self-signed leaves take the same path with a null issuer.
 */
#include "testing/test-server/test_ca.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace tev_test_server {
namespace {

PkeyPtr make_key() {
  PkeyPtr key(EVP_EC_gen("P-256"));
  if (!key) throw std::runtime_error("EC key generation failed");
  return key;
}

// For a self-signed certificate, issuer and cert are the same object. The extension is freed at
// the end because X509_add_ext stores a copy; the position -1 appends.
void add_ext(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (ext == nullptr) throw std::runtime_error("bad certificate extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// Returns an unsigned certificate; the caller adds extensions and then signs. A null issuer makes
// the certificate its own issuer by name.
X509Ptr make_cert(EVP_PKEY* key, const std::string& cn, X509* issuer) {
  X509Ptr cert(X509_new());
  // The version field counts from zero, so 2 means X.509 v3, which extensions require.
  X509_set_version(cert.get(), 2);
  unsigned char serial[16];
  RAND_bytes(serial, sizeof serial);
  // Clears the top bit, for example 0xff to 0x7f, so that the DER integer needs no extra zero byte
  // to stay positive.
  serial[0] &= 0x7f;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
  BN_free(bn);
  // Starting an hour in the past tolerates a client clock that runs slightly behind.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  // This points into the certificate, so the entry added below changes the subject in place and
  // nothing has to be freed.
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
  X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
  return cert;
}

std::string san_of(const std::vector<std::string>& dns, const std::vector<std::string>& ips) {
  std::string san;
  for (const auto& d : dns) san += (san.empty() ? "" : ",") + std::string("DNS:") + d;
  for (const auto& ip : ips) san += (san.empty() ? "" : ",") + std::string("IP:") + ip;
  return san;
}

KeyAndCert make_leaf(const std::vector<std::string>& dns, const std::vector<std::string>& ips, X509* issuer,
                     EVP_PKEY* issuer_key) {
  KeyAndCert leaf{make_key(), nullptr};
  leaf.cert = make_cert(leaf.key.get(), dns.empty() ? "test server" : dns.front(), issuer);
  X509* self = leaf.cert.get();
  add_ext(self, issuer ? issuer : self, NID_basic_constraints, "critical,CA:FALSE");
  add_ext(self, issuer ? issuer : self, NID_key_usage, "critical,digitalSignature");
  add_ext(self, issuer ? issuer : self, NID_ext_key_usage, "serverAuth");
  add_ext(self, issuer ? issuer : self, NID_subject_alt_name, san_of(dns, ips).c_str());
  // Without an issuer key the leaf signs with its own key, matching the issuer name that make_cert
  // set.
  X509_sign(self, issuer_key ? issuer_key : leaf.key.get(), EVP_sha256());
  return leaf;
}

}  // namespace

std::vector<std::uint8_t> KeyAndCert::cert_der() const {
  // The first call with a null buffer only measures. The second one writes and advances the
  // pointer it is given, hence the separate p.
  int n = i2d_X509(cert.get(), nullptr);
  std::vector<std::uint8_t> der(static_cast<std::size_t>(n));
  unsigned char* p = der.data();
  i2d_X509(cert.get(), &p);
  return der;
}

std::string KeyAndCert::cert_pem() const {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert.get());
  char* data = nullptr;
  // The data still belongs to the BIO, so it is copied into the string before BIO_free.
  long n = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<std::size_t>(n));
  BIO_free(bio);
  return pem;
}

TestCa::TestCa(const std::string& common_name) {
  root_.key = make_key();
  root_.cert = make_cert(root_.key.get(), common_name, nullptr);
  X509* c = root_.cert.get();
  add_ext(c, c, NID_basic_constraints, "critical,CA:TRUE");
  add_ext(c, c, NID_key_usage, "critical,keyCertSign,cRLSign");
  // "hash" derives the identifier from the public key, which make_cert has already set.
  add_ext(c, c, NID_subject_key_identifier, "hash");
  X509_sign(c, root_.key.get(), EVP_sha256());
}

KeyAndCert TestCa::issue_server(const std::vector<std::string>& dns_names,
                                const std::vector<std::string>& ip_addresses) const {
  return make_leaf(dns_names, ip_addresses, root_.cert.get(), root_.key.get());
}

KeyAndCert make_self_signed(const std::vector<std::string>& dns_names) {
  return make_leaf(dns_names, {"127.0.0.1"}, nullptr, nullptr);
}

std::string write_temp_file(const std::string& name, const std::string& contents) {
  // Must be a writable array, because mkdtemp replaces the X characters in place.
  char dir_template[] = "/tmp/tev-test-XXXXXX";
  const char* dir = mkdtemp(dir_template);
  if (dir == nullptr) throw std::runtime_error("mkdtemp failed");
  std::string path = std::string(dir) + "/" + name;
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // written out before the path is returned.
  std::ofstream(path) << contents;
  return path;
}

}  // namespace tev_test_server
