/*
 * Gives the client a fresh certificate store holding only the given CA, so a server certificate
 * from another issuer fails the handshake.
 */
#include "testing/test-server/https_client.h"

namespace tev_test_server {

std::unique_ptr<httplib::SSLClient> https_client(const TestCa& ca, int port) {
  auto client = std::make_unique<httplib::SSLClient>("localhost", port);
  X509_STORE* store = X509_STORE_new();  // owned by the client
  X509_STORE_add_cert(store, ca.cert());
  client->set_ca_cert_store(store);
  client->enable_server_certificate_verification(true);
  return client;
}

}  // namespace tev_test_server
