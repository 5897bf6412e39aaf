// The test server's side of the protocol, over a TestServer: the account
// fixture, the sign-in routes (lookup, device registration and
// re-authorisation, SRP start, key confirmation, completion), signed-in
// sessions with request MACs and encrypted bodies, throttling-token checks,
// and the helpers tests use to script replies and routes.
//
// The server trusts nothing the client sends: every MAC, id, session and body
// is checked here with OpenSSL. A refused request answers 401 (or 400 for a
// malformed sign-in body) with {"reason": ...}, and the reason is kept in
// rejections().
#ifndef TEV_TESTING_TEST_SERVER_PROTOCOL_SERVER_H_
#define TEV_TESTING_TEST_SERVER_PROTOCOL_SERVER_H_

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testing/test-server/account_fixture.h"
#include "testing/test-server/session_table.h"
#include "testing/test-server/test_ca.h"
#include "testing/test-server/test_server.h"

namespace tev_test_server {

// The device status of one lookup reply; nullopt leaves "status" out.
using DeviceStatus = std::optional<std::string>;

struct ProtocolOptions {
  AccountFixture::Options account;
  // Lookup n answers entry n; the last entry repeats.
  std::vector<DeviceStatus> device_statuses = {std::nullopt};
  bool require_throttle_token = false;
  bool log_rejections_to_stderr = false;
  TestServer::Options server;
};

// Scripted deviations of the sign-in replies; each changes only the reply it names.
struct SignInScript {
  enum class Lookup {
    Normal, NoSessionId, ShortSessionId, OtherAccountKey, LowIterations, OtherMethod, NoUserAuth,
    GroupMethod,  // announces "SRPg-4096", the same group under its other name
  };
  enum class UserB { Normal, Zero, N, NPlusOne, OddLength };
  enum class ServerHash { Normal, Wrong, Short, Long, Padded };
  enum class Completion { Normal, OtherUser };
  Lookup lookup = Lookup::Normal;
  UserB user_b = UserB::Normal;
  ServerHash server_hash = ServerHash::Normal;
  Completion completion = Completion::Normal;
};

struct SignInCounters {
  std::size_t lookups = 0;
  std::size_t device_registrations = 0;
  std::size_t device_reauthorizations = 0;
  std::size_t completed_sign_ins = 0;
};

struct OpenedSession {
  std::string id;
  Bytes key;
};

struct SignedRequest {
  const RecordedRequest& request;
  std::string plaintext;  // the opened body (or the raw body of a Raw route)
  std::string session_id;
};

struct SignedReply {
  int status = 200;
  std::string body;
  bool seal = true;  // sealed under the session key, else sent as it is
  HeaderList headers;
  // Announce the whole body but send only this many bytes, then close.
  std::optional<std::size_t> truncate_after;
  // Send nothing: the connection ends this way (Reply::hangup).
  Hangup hangup = Hangup::None;
  // The connection ends this way once it idled for `idle_for` after the
  // reply (Reply::hangup_when_idle).
  Hangup hangup_when_idle = Hangup::None;
  std::chrono::milliseconds idle_for{0};
  // Streamed bytes after the body, and a chunked body (Reply::padding, Reply::chunked).
  std::size_t padding = 0;
  bool chunked = false;
};

class ProtocolServer {
 public:
  using SignedHandler = std::function<SignedReply(const SignedRequest&)>;
  enum class Body {
    Encrypted,  // POST, PUT and PATCH bodies are JWE-B envelopes
    Raw,        // bodies are taken as they are (file contents)
  };

  ProtocolServer(const TestCa& ca, ProtocolOptions options);
  ~ProtocolServer();
  ProtocolServer(const ProtocolServer&) = delete;
  ProtocolServer& operator=(const ProtocolServer&) = delete;

  TestServer& http();
  const AccountFixture& account() const;
  std::string origin() const;
  // The token whose sign-in address is this server's origin.
  std::string service_account_token() const;

  void set_script(const SignInScript& script);
  void set_device_statuses(std::vector<DeviceStatus> statuses);
  void set_require_throttle_token(bool required);
  SignInCounters counters() const;

  // A completed session made directly, for tests of the request path.
  OpenedSession open_session();
  void expire_session(const std::string& id, SessionTable::Expiry expiry);
  void expire_all_sessions(SessionTable::Expiry expiry);
  std::optional<SessionView> session(const std::string& id) const;

  // Signed-in routes: MAC, request id and session are checked before the
  // handler runs; GET and DELETE requests must have an empty body.
  void set_signed_handler(const std::string& method, const std::string& pattern, SignedHandler handler,
                          Body body = Body::Encrypted);
  // Answers the canned plaintext, sealed.
  void set_signed_reply(const std::string& method, const std::string& pattern, std::string plaintext);
  // Answers the plain {"success":N}.
  void set_success_route(const std::string& method, const std::string& pattern, int n);
  // Answers the request's plaintext body, sealed.
  void add_echo_route(const std::string& method, const std::string& pattern);

  // "METHOD target: reason" of every refused request, in order.
  std::vector<std::string> rejections() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_PROTOCOL_SERVER_H_
