/*
 * Serves sessions and sealed bodies on top of TestServer. A request to a route made by route()
 * first passes the throttle check; signed_route() then authenticates the session, opens the body,
 * runs the handler and seals its reply. What these steps turn down goes through refuse(), which
 * keeps a line for rejections(). The setters here and the request handlers share the state in
 * Impl, so its script, device statuses, counters, rejections and throttle flag are accessed under
 * mu.
 */
#include "testing/test-server/protocol_server.h"

#include <strings.h>

#include <algorithm>
#include <ctime>
#include <iostream>

#include "testing/test-server/jwe_envelope.h"
#include "testing/test-server/protocol_server_impl.h"
#include "testing/test-server/throttle_check.h"

namespace tev_test_server {
namespace {

// signed_route refuses a body on any other method, such as GET or DELETE.
bool has_body(const std::string& method) { return method == "POST" || method == "PUT" || method == "PATCH"; }

}  // namespace

Reply json_reply(int status, const std::string& body) {
  return Reply{status, body, {{"Content-Type", "application/json"}}};
}

// Keeps a line such as "GET /api/v1/echo: throttling token required but missing" and sends the
// client the reason alone as JSON. The lock covers only the list, so a slow stderr does not hold
// up other requests.
Reply ProtocolServer::Impl::refuse(const RecordedRequest& r, int status, const std::string& reason) {
  const std::string line = r.method + " " + r.target + ": " + reason;
  {
    std::lock_guard lock(mu);
    rejections.push_back(line);
  }
  if (options.log_rejections_to_stderr) std::cerr << "tev-test-server: refused " << line << "\n";
  return json_reply(status, nlohmann::ordered_json{{"reason", reason}}.dump());
}

// The problem found, or none to let the request pass. A token that is sent gets checked even when
// none is required; a missing one is a problem only when the flag is set.
std::optional<std::string> ProtocolServer::Impl::throttle_problem(const RecordedRequest& r) {
  const auto token = r.header("TEV-Throttling-Token");
  bool required;
  {
    std::lock_guard lock(mu);
    required = require_throttle;
  }
  if (!token) return required ? std::optional<std::string>("throttling token required but missing") : std::nullopt;
  if (!account.throttle) return "throttling token sent but the account has no throttle secret";
  return check_throttle_token(*token, *account.throttle, std::time(nullptr));
}

// Null for a missing header and for an unknown id alike. The shared_ptr keeps the entry alive
// after the lock is released, even if another request erases it from the map meanwhile.
std::shared_ptr<ProtocolServer::Impl::PendingSignIn> ProtocolServer::Impl::pending_for(const RecordedRequest& r) {
  const auto id = r.header("X-Norvane-Session-Id");
  if (!id) return nullptr;
  std::lock_guard lock(mu);
  auto it = pending.find(*id);
  return it == pending.end() ? nullptr : it->second;
}

void ProtocolServer::Impl::route(const std::string& method, const std::string& pattern, std::function<Reply(const RecordedRequest&)> fn) {
  // The throttle check runs on each request and before fn, so its 401 comes ahead of any session
  // or body error.
  server.set_handler(method, pattern, [this, fn = std::move(fn)](const RecordedRequest& r) {
    if (auto problem = throttle_problem(r)) return refuse(r, 401, *problem);
    return fn(r);
  });
}

// The session comes first because its key opens the body and seals the reply. A bad session or
// envelope gives 401, an unexpected body 400, and in both cases the handler is not called.
Reply ProtocolServer::Impl::signed_route(const RecordedRequest& r, Body mode, const SignedHandler& handler) {
  auto checked = sessions.authenticate(r, /*for_completion=*/false);
  if (auto* refusal = std::get_if<SessionTable::Refusal>(&checked)) return refuse(r, 401, refusal->reason);
  // This refers into checked, which must therefore live until the reply is sealed.
  const SessionView& s = std::get<SessionView>(checked);
  std::string plaintext;
  if (!has_body(r.method)) {
    if (!r.body.empty()) return refuse(r, 400, r.method + " request with a body");
  } else if (mode == Body::Raw) {
    // A raw body reaches the handler as it came, without an envelope; the session has still been
    // authenticated.
    plaintext = r.body;
  } else {
    auto opened = open_envelope(s.key, s.id, r.body);
    if (auto* refusal = std::get_if<EnvelopeRefusal>(&opened)) return refuse(r, 401, refusal->reason);
    plaintext = std::move(std::get<std::string>(opened));
  }
  SignedReply reply = handler(SignedRequest{r, plaintext, s.id});
  Reply out{reply.status, reply.seal ? seal_envelope(s.key, s.id, reply.body) : reply.body, reply.headers};
  // The transport settings are copied one by one, so a new one in SignedReply has no effect until
  // it is copied here too.
  out.truncate_after = reply.truncate_after;
  out.hangup = reply.hangup;
  out.hangup_when_idle = reply.hangup_when_idle;
  out.idle_for = reply.idle_for;
  out.padding = reply.padding;
  out.chunked = reply.chunked;
  // Header names ignore case, so a handler's own "content-type" also counts and no second one is
  // added.
  const bool typed = std::any_of(out.headers.begin(), out.headers.end(),
                                 [](const auto& h) { return strcasecmp(h.first.c_str(), "Content-Type") == 0; });
  if (!typed) out.headers.emplace_back("Content-Type", "application/json");
  return out;
}

ProtocolServer::ProtocolServer(const TestCa& ca, ProtocolOptions options)
    : impl_(std::make_unique<Impl>(ca, std::move(options))) {
  impl_->install_signin_routes();
}

ProtocolServer::~ProtocolServer() = default;

TestServer& ProtocolServer::http() { return impl_->server; }
const AccountFixture& ProtocolServer::account() const { return impl_->account; }
std::string ProtocolServer::origin() const { return impl_->server.origin(); }
std::string ProtocolServer::service_account_token() const {
  return impl_->account.service_account_token(impl_->server.origin());
}

void ProtocolServer::set_script(const SignInScript& script) {
  std::lock_guard lock(impl_->mu);
  impl_->script = script;
}

void ProtocolServer::set_device_statuses(std::vector<DeviceStatus> statuses) {
  // An empty list becomes one entry without a status, so index 0 is valid after the reset below.
  if (statuses.empty()) statuses.push_back(std::nullopt);
  std::lock_guard lock(impl_->mu);
  impl_->device_statuses = std::move(statuses);
  impl_->status_index = 0;
}

void ProtocolServer::set_require_throttle_token(bool required) {
  std::lock_guard lock(impl_->mu);
  impl_->require_throttle = required;
}

SignInCounters ProtocolServer::counters() const {
  std::lock_guard lock(impl_->mu);
  return impl_->counters;
}

// Adds a session already marked as completed, so a test can send signed requests without going
// through the sign-in. The caller gets the same id and key that the table holds.
OpenedSession ProtocolServer::open_session() {
  OpenedSession s{new_session_id(), random_bytes(32)};
  impl_->sessions.add(s.id, s.key, /*completed=*/true);
  return s;
}

void ProtocolServer::expire_session(const std::string& id, SessionTable::Expiry expiry) {
  impl_->sessions.expire(id, expiry);
}

void ProtocolServer::expire_all_sessions(SessionTable::Expiry expiry) { impl_->sessions.expire_all(expiry); }

std::optional<SessionView> ProtocolServer::session(const std::string& id) const { return impl_->sessions.find(id); }

void ProtocolServer::set_signed_handler(const std::string& method, const std::string& pattern, SignedHandler handler,
                                        Body body) {
  // The route captures Impl, not this object; Impl sits on the heap and owns the server that runs
  // the route.
  Impl& i = *impl_;
  i.route(method, pattern, [&i, body, handler = std::move(handler)](const RecordedRequest& r) {
    return i.signed_route(r, body, handler);
  });
}

void ProtocolServer::set_signed_reply(const std::string& method, const std::string& pattern, std::string plaintext) {
  set_signed_handler(method, pattern, [plaintext = std::move(plaintext)](const SignedRequest&) {
    return SignedReply{200, plaintext};
  });
}

void ProtocolServer::set_success_route(const std::string& method, const std::string& pattern, int n) {
  set_signed_handler(method, pattern, [n](const SignedRequest&) {
    // For n = 1 the body is {"success":1}, sent as plain JSON and not in an envelope.
    return SignedReply{200, "{\"success\":" + std::to_string(n) + "}", /*seal=*/false};
  });
}

void ProtocolServer::add_echo_route(const std::string& method, const std::string& pattern) {
  // GET and DELETE have no body, so their echo is a sealed empty text.
  set_signed_handler(method, pattern, [](const SignedRequest& r) { return SignedReply{200, r.plaintext}; });
}

std::vector<std::string> ProtocolServer::rejections() const {
  std::lock_guard lock(impl_->mu);
  return impl_->rejections;
}

}  // namespace tev_test_server
