// A client of the protocol server for its own C++ tests: HTTPS with the test
// CA, the client side of SRP over OpenSSL, signed requests. The independent
// client that vouches for the server is the Python one (python/); this one
// drives the scripted replies and the concurrency tests.
#ifndef TEV_TESTING_TEST_SERVER_SRP_TEST_CLIENT_H_
#define TEV_TESTING_TEST_SERVER_SRP_TEST_CLIENT_H_

#define CPPHTTPLIB_OPENSSL_SUPPORT
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "testing/test-server/protocol_server.h"
#include "testing/test-server/srp_server.h"

namespace tev_test_server {

struct ClientReply {
  int status = 0;
  std::string body;
  nlohmann::ordered_json json() const { return nlohmann::ordered_json::parse(body); }
};

class ProtocolTestClient {
 public:
  ProtocolTestClient(const TestCa& ca, ProtocolServer& server);

  ClientReply send(const std::string& method, const std::string& target, const std::string& body,
                   const httplib::Headers& headers = {});

  ClientReply lookup();
  // SRP start with a fresh a on the looked-up session id.
  ClientReply srp_start(const std::string& session_id);
  // Key confirmation with M1 computed from the userB of `start_reply`.
  ClientReply confirm_key(const std::string& session_id, const ClientReply& start_reply);
  // The values of the last confirm_key: K, M1 and the expected M2.
  const Bytes& session_key() const { return key_; }
  const Bytes& expected_server_proof() const { return m2_; }

  // A signed request with the next request id (or the one given).
  ClientReply signed_request(const OpenedSession& session, const std::string& method, const std::string& target,
                             const std::string& plaintext, std::optional<std::uint64_t> request_id = std::nullopt);
  // Opens a sealed reply.
  std::string open(const OpenedSession& session, const std::string& body) const;
  // Lookup, SRP, confirmation and completion; the session and the completion reply.
  std::pair<OpenedSession, ClientReply> sign_in();

  std::atomic<std::uint64_t> next_request_id{1};

 private:
  ProtocolServer& server_;
  std::unique_ptr<httplib::SSLClient> http_;
  BnPtr a_, a_public_;
  Bytes key_, m2_;
};

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_SRP_TEST_CLIENT_H_
