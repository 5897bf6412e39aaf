// Signed-in sessions of the test server and the check of each signed request:
// the session id header, the request MAC and the request id.
//
// The MAC key is HMAC-SHA-256(K, label); the MAC message is the session id,
// "|", the method, "|", the Host header's host (lower-cased, without port), the
// path as received, "?", the query, "|v1|" and the request id; the header is
// "v1|<id>|" and the first 12 bytes of the HMAC in unpadded base64url. Request
// ids never repeat on a session, and its first is in 1..16777215.
#ifndef TEV_TESTING_TEST_SERVER_SESSION_TABLE_H_
#define TEV_TESTING_TEST_SERVER_SESSION_TABLE_H_

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "testing/test-server/codec.h"
#include "testing/test-server/test_server.h"

namespace tev_test_server {

inline constexpr std::uint64_t kMaxFirstRequestId = 16777215;

// A 26-character Base32 session id.
std::string new_session_id();
// The request-MAC key of a session key.
Bytes request_mac_key(const Bytes& session_key);
// The MAC message of a request (exposed for tests).
std::string request_mac_message(const std::string& session_id, const RecordedRequest& request,
                                std::uint64_t request_id);
// The whole "X-Norvane-MAC" value for a request.
std::string request_mac_header(const Bytes& session_key, const std::string& session_id,
                               const RecordedRequest& request, std::uint64_t request_id);

struct SessionView {
  std::string id;
  Bytes key;
  bool completed = false;  // the sign-in completion request went through
};

class SessionTable {
 public:
  enum class Expiry {
    Once,           // the next request answers 401, later ones pass
    UntilSignIn,    // every request answers 401; the session is gone
  };
  struct Refusal {
    std::string reason;
  };

  // Adds a session with the key; `completed` says whether ordinary signed
  // routes accept it already (the test helper) or only the completion route.
  void add(const std::string& id, const Bytes& key, bool completed);
  void mark_completed(const std::string& id);
  void expire(const std::string& id, Expiry expiry);
  void expire_all(Expiry expiry);
  std::optional<SessionView> find(const std::string& id) const;
  std::size_t size() const;

  // Checks the session headers, the MAC and the request id. A completion
  // request passes `for_completion`: its session must not be completed yet;
  // other routes need a completed session.
  std::variant<SessionView, Refusal> authenticate(const RecordedRequest& request, bool for_completion);

 private:
  struct Session {
    std::string id;
    Bytes key;
    Bytes mac_key;
    bool completed = false;
    bool expire_once = false;
    std::set<std::uint64_t> request_ids;
    std::mutex mu;  // guards completed, expire_once and request_ids
  };
  std::shared_ptr<Session> lookup(const std::string& id) const;

  mutable std::mutex mu_;
  std::map<std::string, std::shared_ptr<Session>> sessions_;
};

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_SESSION_TABLE_H_
