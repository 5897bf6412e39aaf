// A cpp-httplib HTTPS client for tests against the test servers: it trusts the
// test CA alone and verifies the server's certificate for "localhost".
#ifndef TEV_TESTING_TEST_SERVER_HTTPS_CLIENT_H_
#define TEV_TESTING_TEST_SERVER_HTTPS_CLIENT_H_

#define CPPHTTPLIB_OPENSSL_SUPPORT
#include <httplib.h>

#include <memory>

#include "testing/test-server/test_ca.h"

namespace tev_test_server {

std::unique_ptr<httplib::SSLClient> https_client(const TestCa& ca, int port);

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_HTTPS_CLIENT_H_
