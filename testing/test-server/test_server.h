// A loopback HTTPS server for end-to-end tests of the real transport.
//
// It listens on 127.0.0.1 with a certificate issued by a TestCa, answers the
// replies a test scripts per method and path, records every request, and counts
// the TCP connections it accepted. Later layers add the server side of the
// protocol through set_handler.
#ifndef TEV_TESTING_TEST_SERVER_TEST_SERVER_H_
#define TEV_TESTING_TEST_SERVER_TEST_SERVER_H_

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/test-server/test_ca.h"

namespace tev_test_server {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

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
};

struct RecordedRequest {
  std::string method;
  std::string path;   // without the query
  std::string query;  // raw, without "?"
  HeaderList headers;  // in the order received
  std::string body;
  int remote_port = 0;
  std::optional<std::string> header(const std::string& name) const;  // case-insensitive
};

class TestServer {
 public:
  struct Options {
    std::vector<std::string> dns_names = {"localhost"};
  };
  using Handler = std::function<Reply(const RecordedRequest&)>;

  explicit TestServer(const TestCa& ca);
  TestServer(const TestCa& ca, Options options);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int port() const;
  // "https://localhost:<port>"
  std::string origin() const;

  // Scripted answers by method and exact path; unscripted requests get 404.
  void set_reply(const std::string& method, const std::string& path, Reply reply);
  void set_handler(const std::string& method, const std::string& path, Handler handler);

  std::vector<RecordedRequest> requests() const;
  std::size_t connection_count() const;
  void clear_log();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_TEST_SERVER_H_
