// Certificates for the loopback test servers, generated at start with OpenSSL:
// a test CA, server certificates it issues, and self-signed certificates.
#ifndef TEV_TESTING_TEST_SERVER_TEST_CA_H_
#define TEV_TESTING_TEST_SERVER_TEST_CA_H_

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tev_test_server {

struct X509Deleter {
  void operator()(X509* x) const { X509_free(x); }
};
struct PkeyDeleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using X509Ptr = std::unique_ptr<X509, X509Deleter>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyDeleter>;

struct KeyAndCert {
  PkeyPtr key;
  X509Ptr cert;
  std::vector<std::uint8_t> cert_der() const;
  std::string cert_pem() const;
};

class TestCa {
 public:
  explicit TestCa(const std::string& common_name = "Tevora Test Root CA");
  // A server certificate for the DNS names and IP addresses given.
  KeyAndCert issue_server(const std::vector<std::string>& dns_names,
                          const std::vector<std::string>& ip_addresses = {"127.0.0.1"}) const;
  X509* cert() const { return root_.cert.get(); }
  std::vector<std::uint8_t> cert_der() const { return root_.cert_der(); }
  std::string cert_pem() const { return root_.cert_pem(); }

 private:
  KeyAndCert root_;
};

// A self-signed server certificate (not a CA) for the names given.
KeyAndCert make_self_signed(const std::vector<std::string>& dns_names);

// Writes text to a new file in a fresh temporary directory; returns its path.
std::string write_temp_file(const std::string& name, const std::string& contents);

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_TEST_CA_H_
