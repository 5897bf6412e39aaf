#include "testing/test-server/test_server.h"

#include <gtest/gtest.h>

#define CPPHTTPLIB_OPENSSL_SUPPORT
#include <httplib.h>

#include "testing/test-server/connect_proxy.h"
#include "testing/test-server/raw_listener.h"

namespace tev_test_server {
namespace {

std::unique_ptr<httplib::SSLClient> client_for(const TestCa& ca, int port) {
  auto client = std::make_unique<httplib::SSLClient>("localhost", port);
  X509_STORE* store = X509_STORE_new();
  X509_STORE_add_cert(store, ca.cert());
  client->set_ca_cert_store(store);
  client->enable_server_certificate_verification(true);
  client->set_keep_alive(true);
  return client;
}

TEST(TestServer, AnswersScriptedRepliesAndRecordsRequests) {
  TestCa ca;
  TestServer server(ca);
  server.set_reply("POST", "/api/v1/echo", Reply{201, "created", {{"X-Test", "1"}}});
  auto client = client_for(ca, server.port());
  auto res = client->Post("/api/v1/echo?x=1", "body", "text/plain");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 201);
  EXPECT_EQ(res->body, "created");
  EXPECT_EQ(res->get_header_value("X-Test"), "1");
  auto missing = client->Get("/nothing");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  auto log = server.requests();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].method, "POST");
  EXPECT_EQ(log[0].path, "/api/v1/echo");
  EXPECT_EQ(log[0].query, "x=1");
  EXPECT_EQ(log[0].body, "body");
  EXPECT_EQ(log[0].header("content-type"), "text/plain");
  EXPECT_EQ(server.connection_count(), 1u);  // kept alive
}

TEST(TestServer, TruncatedBodyIsCutShort) {
  TestCa ca;
  TestServer server(ca);
  Reply cut{200, std::string(1000, 'x')};
  cut.truncate_after = 10;
  server.set_reply("GET", "/cut", cut);
  auto client = client_for(ca, server.port());
  auto res = client->Get("/cut");
  EXPECT_FALSE(res && res->body.size() == 1000);
}

TEST(RawTlsListener, RecordsTheAlpnOffer) {
  TestCa ca;
  KeyAndCert identity = ca.issue_server({"localhost"});
  RawTlsListener listener(RawTlsListener::Mode::Respond, &identity);
  auto client = client_for(ca, listener.port());
  auto res = client->Get("/");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->body, "ok");
  ASSERT_EQ(listener.alpn_offers().size(), 1u);
  EXPECT_TRUE(listener.alpn_offers()[0].empty());  // this client offers no ALPN
}

TEST(ConnectProxy, TunnelsToLoopbackAndRecordsTargets) {
  TestCa ca;
  TestServer server(ca);
  server.set_reply("GET", "/via-proxy", Reply{200, "tunnelled"});
  ConnectProxy proxy;
  auto client = client_for(ca, server.port());
  client->set_proxy("127.0.0.1", proxy.port());
  auto res = client->Get("/via-proxy");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->body, "tunnelled");
  ASSERT_EQ(proxy.connect_targets().size(), 1u);
  EXPECT_EQ(proxy.connect_targets()[0], "localhost:" + std::to_string(server.port()));
}

}  // namespace
}  // namespace tev_test_server
