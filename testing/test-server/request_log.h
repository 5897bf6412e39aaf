// The request log of the tev-test-server program: one JSON object per request,
// {"method","target","path","query","headers":[[name,value]...],"body"}
// ("path" is the target before its first "?", "query" what follows it, "" without one), with "bodyBase64"
// (standard, padded) in place of "body" when the body is not UTF-8, and
// "bodySize" (bytes); a body over kLoggedBodyLimit bytes is left out, its
// size kept, then "remotePort", the client's port, by which a test tells the
// TCP connections its requests came on. Kept in
// memory for GET /test/requests and appended, a line each, to a file.
#ifndef TEV_TESTING_TEST_SERVER_REQUEST_LOG_H_
#define TEV_TESTING_TEST_SERVER_REQUEST_LOG_H_

#include <cstddef>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "testing/test-server/test_server.h"

namespace tev_test_server {

inline constexpr std::size_t kLoggedBodyLimit = 1 << 20;

bool is_utf8(const std::string& text);
// The request's log line (compact JSON, no newline).
std::string request_log_entry(const RecordedRequest& request);

class RequestLog {
 public:
  explicit RequestLog(const std::string& path);
  void append(const RecordedRequest& request);
  // All entries as one JSON array.
  std::string json_array() const;
  // Empties the in-memory log; the file keeps what was written.
  void clear();

 private:
  mutable std::mutex mu_;
  std::ofstream file_;
  std::vector<std::string> entries_;
};

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_REQUEST_LOG_H_
