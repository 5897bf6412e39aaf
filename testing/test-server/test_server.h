// A loopback HTTPS server for end-to-end tests of the real transport.
//
// It listens on 127.0.0.1 with a certificate issued by a TestCa, answers the
// replies a test scripts per method and path, records every request, and counts
// the TCP connections it accepted. A reply can also end its connection in
// place of the reply, or once the connection idled after it (Hangup). The protocol server
// (protocol_server.h) adds the server side of the protocol through set_handler.
#ifndef TEV_TESTING_TEST_SERVER_TEST_SERVER_H_
#define TEV_TESTING_TEST_SERVER_TEST_SERVER_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/test-server/test_ca.h"

namespace tev_test_server {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// How a connection ends in place of a reply: a TCP reset; a TCP close (FIN)
// with no TLS close_notify; the TLS close_notify, then the TCP close.
enum class Hangup : std::uint8_t { None, Reset, Close, CloseNotify };

struct Reply {
  int status = 200;
  std::string body;
  HeaderList headers;
  // Wait before answering at all.
  std::chrono::milliseconds delay{0};
  // Send the head, then wait this long before the body.
  std::chrono::milliseconds body_stall{0};
  // Announce the whole body's length but send only this many bytes, then close.
  std::optional<std::size_t> truncate_after;
  // Send nothing: the connection ends this way once the handler has run.
  Hangup hangup = Hangup::None;
  // After the whole reply (then sent chunked), the connection stays open with
  // no request read for `idle_for`, then ends this way: a kept connection that
  // the server ends while the client holds it idle. The serving thread waits
  // meanwhile, so a request sent on the connection before then is never read.
  Hangup hangup_when_idle = Hangup::None;
  std::chrono::milliseconds idle_for{0};
  // After the body, this many more bytes ('\0'), made while they are sent and
  // never held; they count in the announced length and in truncate_after.
  std::size_t padding = 0;
  // Send the body chunked, with no Content-Length.
  bool chunked = false;
};

struct RecordedRequest {
  std::string method;
  std::string target;  // the request target as received: undecoded path, "?" and query
  std::string path;    // percent-decoded, without the query
  std::string query;   // raw, without "?"
  HeaderList headers;  // in the order received
  std::string body;
  int remote_port = 0;
  // The "{name}" segments of the route pattern that matched, by name.
  std::map<std::string, std::string> params;
  std::optional<std::string> header(const std::string& name) const;  // case-insensitive
  // The undecoded path: the target up to "?".
  std::string raw_path() const;
};

class TestServer {
 public:
  struct Options {
    std::vector<std::string> dns_names = {"localhost"};
    // Requests whose path starts with this text are answered but not recorded
    // (empty: every request is recorded).
    std::string unrecorded_path_prefix;
    // A kept-alive connection without a request for this long is closed by
    // the server (TLS close_notify, then the TCP close), as web servers and
    // load balancers do after their idle timeouts.
    std::chrono::seconds idle_timeout{30};
  };
  using Handler = std::function<Reply(const RecordedRequest&)>;
  using Observer = std::function<void(const RecordedRequest&)>;

  explicit TestServer(const TestCa& ca);
  TestServer(const TestCa& ca, Options options);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int port() const;
  // "https://localhost:<port>"
  std::string origin() const;

  // Scripted answers by method and path pattern; unscripted requests get 404.
  // A 204 or 304 reply is sent without its body (those statuses have none).
  // A pattern is a path whose segments are literal or "{name}", which matches
  // any one non-empty segment and is passed on in RecordedRequest::params. The
  // pattern with the most literal segments wins; setting a pattern again
  // replaces its handler.
  void set_reply(const std::string& method, const std::string& pattern, Reply reply);
  void set_handler(const std::string& method, const std::string& pattern, Handler handler);
  // Called with every recorded request, on the serving thread, before its handler.
  void set_observer(Observer observer);

  std::vector<RecordedRequest> requests() const;
  std::size_t connection_count() const;
  void clear_log();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_TEST_SERVER_H_
