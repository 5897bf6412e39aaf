// The state behind ProtocolServer, shared by its files: the account, the
// sessions, the sign-ins under way, the script and the counters.
#ifndef TEV_TESTING_TEST_SERVER_PROTOCOL_SERVER_IMPL_H_
#define TEV_TESTING_TEST_SERVER_PROTOCOL_SERVER_IMPL_H_

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "testing/test-server/protocol_server.h"
#include "testing/test-server/srp_server.h"

namespace tev_test_server {

Reply json_reply(int status, const std::string& body);

struct ProtocolServer::Impl {
  ProtocolOptions options;
  AccountFixture account;
  SessionTable sessions;

  // A sign-in between its lookup and its key confirmation.
  struct PendingSignIn {
    std::optional<SrpServerExchange> exchange;
  };

  mutable std::mutex mu;  // guards everything below
  SignInScript script;
  SignInCounters counters;
  std::vector<DeviceStatus> device_statuses;
  std::size_t status_index = 0;  // lookups since the statuses were set
  bool require_throttle = false;
  std::map<std::string, std::shared_ptr<PendingSignIn>> pending;
  std::vector<std::string> rejections;

  // Last, so that it stops serving before anything its handlers use goes away.
  TestServer server;

  Impl(const TestCa& c, ProtocolOptions o)
      : options(std::move(o)),
        account(AccountFixture::create(options.account)),
        device_statuses(options.device_statuses),
        require_throttle(options.require_throttle_token),
        server(c, options.server) {
    if (device_statuses.empty()) device_statuses.push_back(std::nullopt);
  }

  // Answers `status` with {"reason"} and keeps the reason.
  Reply refuse(const RecordedRequest& r, int status, const std::string& reason);
  // Nothing when the request may go on, else the reason.
  std::optional<std::string> throttle_problem(const RecordedRequest& r);
  // The sign-in named by the request's session id header.
  std::shared_ptr<PendingSignIn> pending_for(const RecordedRequest& r);
  // Every protocol route runs the throttle check first.
  void route(const std::string& method, const std::string& pattern, std::function<Reply(const RecordedRequest&)> fn);
  Reply signed_route(const RecordedRequest& r, Body mode, const SignedHandler& handler);

  // The sign-in routes (signin_routes.cc).
  void install_signin_routes();
  Reply lookup(const RecordedRequest& r);
  Reply register_device(const RecordedRequest& r);
  Reply reauthorize_device(const RecordedRequest& r);
  Reply srp_start(const RecordedRequest& r);
  Reply confirm_key(const RecordedRequest& r);
  Reply complete(const RecordedRequest& r);
};

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_PROTOCOL_SERVER_IMPL_H_
