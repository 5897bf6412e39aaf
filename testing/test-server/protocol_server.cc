#include "testing/test-server/protocol_server.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <iostream>
#include <map>
#include <mutex>
#include <strings.h>

#include "testing/test-server/jwe_envelope.h"
#include "testing/test-server/srp_server.h"
#include "testing/test-server/throttle_check.h"

namespace tev_test_server {
namespace {

using ordered_json = nlohmann::ordered_json;

Reply json_reply(int status, const std::string& body) {
  return Reply{status, body, {{"Content-Type", "application/json"}}};
}

// The body as an object whose keys are exactly `keys` in that order, written
// compactly; nullopt otherwise.
std::optional<ordered_json> exact_object(const std::string& body, const std::vector<std::string>& keys) {
  auto j = ordered_json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object() || j.size() != keys.size()) return std::nullopt;
  std::size_t i = 0;
  for (auto it = j.begin(); it != j.end(); ++it, ++i)
    if (it.key() != keys[i]) return std::nullopt;
  if (j.dump() != body) return std::nullopt;
  return j;
}

bool all_strings(const ordered_json& j) {
  return std::all_of(j.begin(), j.end(), [](const ordered_json& v) { return v.is_string(); });
}

bool is_lower_hex_number(const std::string& s) {
  if (s.empty() || s.size() > 2 * kSrpBytes || (s.size() > 1 && s[0] == '0')) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool has_body(const std::string& method) { return method == "POST" || method == "PUT" || method == "PATCH"; }

}  // namespace

struct ProtocolServer::Impl {
  const TestCa& ca;
  ProtocolOptions options;
  AccountFixture account;
  SessionTable sessions;

  // A sign-in between its lookup and its key confirmation.
  struct PendingSignIn {
    std::optional<SrpServerExchange> exchange;
    BnPtr a_public;
  };

  mutable std::mutex mu;  // guards everything below
  SignInScript script;
  SignInCounters counters;
  std::vector<DeviceStatus> device_statuses;
  bool require_throttle = false;
  std::map<std::string, std::shared_ptr<PendingSignIn>> pending;
  std::vector<std::string> rejections;

  // Last, so that it stops serving before anything its handlers use goes away.
  TestServer server;

  Impl(const TestCa& c, ProtocolOptions o)
      : ca(c),
        options(std::move(o)),
        account(AccountFixture::create(options.account)),
        device_statuses(options.device_statuses),
        require_throttle(options.require_throttle_token),
        server(c, options.server) {
    if (device_statuses.empty()) device_statuses.push_back(std::nullopt);
  }

  SignInScript current_script() const {
    std::lock_guard lock(mu);
    return script;
  }

  Reply refuse(const RecordedRequest& r, int status, const std::string& reason) {
    const std::string line = r.method + " " + r.target + ": " + reason;
    {
      std::lock_guard lock(mu);
      rejections.push_back(line);
    }
    if (options.log_rejections_to_stderr) std::cerr << "tev-test-server: refused " << line << "\n";
    return json_reply(status, ordered_json{{"reason", reason}}.dump());
  }

  // Nothing when the request may go on, else the reason.
  std::optional<std::string> throttle_problem(const RecordedRequest& r) {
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

  std::shared_ptr<PendingSignIn> pending_for(const RecordedRequest& r) {
    const auto id = r.header("X-Norvane-Session-Id");
    if (!id) return nullptr;
    std::lock_guard lock(mu);
    auto it = pending.find(*id);
    return it == pending.end() ? nullptr : it->second;
  }

  // Every protocol route runs the throttle check first.
  void route(const std::string& method, const std::string& pattern, std::function<Reply(const RecordedRequest&)> fn) {
    server.set_handler(method, pattern, [this, fn = std::move(fn)](const RecordedRequest& r) {
      if (auto problem = throttle_problem(r)) return refuse(r, 401, *problem);
      return fn(r);
    });
  }

  Reply lookup(const RecordedRequest& r) {
    std::optional<ordered_json> body = exact_object(r.body, {"email", "skFormat", "skid", "deviceUuid", "userUuid"});
    if (!body) body = exact_object(r.body, {"email", "skFormat", "skid", "deviceUuid"});
    if (!body || !all_strings(*body))
      return refuse(r, 400, "lookup body is not the compact email, skFormat, skid, deviceUuid[, userUuid] object");
    const ordered_json& b = *body;
    if (b["email"] != account.email) return refuse(r, 401, "lookup email is not the account's");
    if (b["skFormat"] != account.secret_key_format || b["skid"] != account.account_key_id)
      return refuse(r, 401, "lookup secret key format or id is not the account's");
    if (b["deviceUuid"] != account.device_uuid) return refuse(r, 401, "lookup device uuid is not the account's");
    if (b.contains("userUuid") && b["userUuid"] != account.user_uuid)
      return refuse(r, 401, "lookup user uuid is not the account's");

    const std::string session_id = new_session_id();
    DeviceStatus status;
    SignInScript s;
    {
      std::lock_guard lock(mu);
      status = device_statuses[std::min(counters.lookups, device_statuses.size() - 1)];
      ++counters.lookups;
      pending[session_id] = std::make_shared<PendingSignIn>();
      s = script;
    }
    ordered_json reply;
    if (status) reply["status"] = *status;
    reply["accountKeyUuid"] = s.lookup == SignInScript::Lookup::OtherAccountKey ? "ZZZZZZ" : account.account_key_id;
    if (s.lookup == SignInScript::Lookup::ShortSessionId)
      reply["sessionID"] = session_id.substr(0, 23);
    else if (s.lookup != SignInScript::Lookup::NoSessionId)
      reply["sessionID"] = session_id;
    if (s.lookup != SignInScript::Lookup::NoUserAuth) {
      ordered_json auth = ordered_json::parse(account.user_auth_json());
      if (s.lookup == SignInScript::Lookup::LowIterations) auth["iterations"] = 9999;
      if (s.lookup == SignInScript::Lookup::OtherMethod) auth["method"] = "SRP-2048";
      reply["userAuth"] = auth;
    }
    return json_reply(200, reply.dump());
  }

  Reply register_device(const RecordedRequest& r) {
    if (!pending_for(r)) return refuse(r, 401, "device registration without a looked-up session id");
    auto body = exact_object(
        r.body, {"uuid", "clientName", "clientVersion", "name", "model", "osName", "osVersion", "userAgent"});
    if (!body || !all_strings(*body)) return refuse(r, 400, "device body does not have the eight string keys in order");
    if ((*body)["uuid"] != account.device_uuid) return refuse(r, 401, "device uuid is not the account's");
    {
      std::lock_guard lock(mu);
      ++counters.device_registrations;
    }
    return json_reply(200, R"({"success":1})");
  }

  Reply reauthorize_device(const RecordedRequest& r) {
    if (!pending_for(r)) return refuse(r, 401, "device re-authorisation without a looked-up session id");
    if (!r.body.empty()) return refuse(r, 400, "device re-authorisation has a body");
    if (r.params.at("device") != account.device_uuid) return refuse(r, 401, "device uuid is not the account's");
    {
      std::lock_guard lock(mu);
      ++counters.device_reauthorizations;
    }
    return json_reply(200, R"({"success":1})");
  }

  Reply srp_start(const RecordedRequest& r) {
    auto sign_in = pending_for(r);
    if (!sign_in) return refuse(r, 401, "SRP start without a looked-up session id");
    auto body = exact_object(r.body, {"userA"});
    if (!body || !(*body)["userA"].is_string() || !is_lower_hex_number((*body)["userA"].get<std::string>()))
      return refuse(r, 400, "SRP start body is not {\"userA\": lower-case hex without leading zeros}");
    BIGNUM* a_raw = nullptr;
    if (BN_hex2bn(&a_raw, (*body)["userA"].get<std::string>().c_str()) == 0) return refuse(r, 400, "bad userA");
    BnPtr a_public(a_raw);
    auto exchange = SrpServerExchange::start(a_public.get(), account.verifier.get(), account.salt,
                                             account.srp_identity());
    if (!exchange) return refuse(r, 401, "A is 0 mod N");
    std::string b_text = bn_to_upper_hex(exchange->b_public());
    SignInScript::UserB knob;
    {
      std::lock_guard lock(mu);
      const bool again = sign_in->exchange.has_value();
      if (!again) {
        sign_in->exchange = std::move(*exchange);
        sign_in->a_public = std::move(a_public);
      }
      knob = again ? SignInScript::UserB::Normal : script.user_b;
      if (again) b_text.clear();
    }
    if (b_text.empty()) return refuse(r, 401, "SRP already started on this session");
    {
      switch (knob) {
        case SignInScript::UserB::Normal: break;
        case SignInScript::UserB::Zero: b_text = "00"; break;
        case SignInScript::UserB::N: b_text = bn_to_upper_hex(srp_n()); break;
        case SignInScript::UserB::NPlusOne: {
          BnPtr n1(BN_dup(srp_n()));
          BN_add_word(n1.get(), 1);
          b_text = bn_to_upper_hex(n1.get());
          break;
        }
        case SignInScript::UserB::OddLength: b_text = "0" + b_text; break;
      }
    }
    return json_reply(200, ordered_json{{"userB", b_text}}.dump());
  }

  Reply confirm_key(const RecordedRequest& r) {
    auto sign_in = pending_for(r);
    if (!sign_in) return refuse(r, 401, "key confirmation without a looked-up session id");
    auto body = exact_object(r.body, {"clientVerifyHash"});
    const auto m1 = body && (*body)["clientVerifyHash"].is_string()
                        ? base64url_decode((*body)["clientVerifyHash"].get<std::string>())
                        : std::nullopt;
    if (!m1) return refuse(r, 400, "key confirmation body is not {\"clientVerifyHash\": unpadded base64url}");
    const std::string session_id = *r.header("X-Norvane-Session-Id");
    Bytes m2, key;
    SignInScript::ServerHash knob;
    const char* problem = nullptr;
    {
      std::lock_guard lock(mu);
      if (!sign_in->exchange) {
        problem = "key confirmation before the SRP start";
      } else if (!equal_consttime(*m1, sign_in->exchange->client_proof())) {
        problem = "client proof M1 does not verify";
      } else {
        m2 = sign_in->exchange->server_proof();
        key = sign_in->exchange->session_key();
        pending.erase(session_id);
      }
      knob = script.server_hash;
    }
    if (problem != nullptr) return refuse(r, 401, problem);
    sessions.add(session_id, key, /*completed=*/false);
    std::string text;
    switch (knob) {
      case SignInScript::ServerHash::Normal: text = base64url_encode(m2); break;
      case SignInScript::ServerHash::Wrong: m2.back() ^= 1; text = base64url_encode(m2); break;
      case SignInScript::ServerHash::Short: m2.pop_back(); text = base64url_encode(m2); break;
      case SignInScript::ServerHash::Long: m2.push_back(0); text = base64url_encode(m2); break;
      case SignInScript::ServerHash::Padded: text = base64url_encode(m2) + "="; break;
    }
    return json_reply(200, ordered_json{{"serverVerifyHash", text}}.dump());
  }

  Reply complete(const RecordedRequest& r) {
    auto checked = sessions.authenticate(r, /*for_completion=*/true);
    if (auto* refusal = std::get_if<SessionTable::Refusal>(&checked)) return refuse(r, 401, refusal->reason);
    const SessionView& s = std::get<SessionView>(checked);
    auto opened = open_envelope(s.key, s.id, r.body);
    if (auto* refusal = std::get_if<EnvelopeRefusal>(&opened)) return refuse(r, 401, refusal->reason);
    auto body = exact_object(std::get<std::string>(opened), {"client", "device"});
    if (!body || !(*body)["client"].is_string() || !(*body)["device"].is_null())
      return refuse(r, 400, "completion body is not {\"client\": text, \"device\": null}");
    std::string user = account.user_uuid;
    {
      std::lock_guard lock(mu);
      if (script.completion == SignInScript::Completion::OtherUser) user = random_short_id();
      ++counters.completed_sign_ins;
    }
    sessions.mark_completed(s.id);
    return json_reply(200, seal_envelope(s.key, s.id, ordered_json{{"userUuid", user}}.dump()));
  }

  Reply signed_route(const RecordedRequest& r, Body mode, const SignedHandler& handler) {
    auto checked = sessions.authenticate(r, /*for_completion=*/false);
    if (auto* refusal = std::get_if<SessionTable::Refusal>(&checked)) return refuse(r, 401, refusal->reason);
    const SessionView& s = std::get<SessionView>(checked);
    std::string plaintext;
    if (!has_body(r.method)) {
      if (!r.body.empty()) return refuse(r, 400, r.method + " request with a body");
    } else if (mode == Body::Raw) {
      plaintext = r.body;
    } else {
      auto opened = open_envelope(s.key, s.id, r.body);
      if (auto* refusal = std::get_if<EnvelopeRefusal>(&opened)) return refuse(r, 401, refusal->reason);
      plaintext = std::move(std::get<std::string>(opened));
    }
    SignedReply reply = handler(SignedRequest{r, plaintext, s.id});
    Reply out{reply.status, reply.seal ? seal_envelope(s.key, s.id, reply.body) : reply.body, reply.headers};
    const bool typed = std::any_of(out.headers.begin(), out.headers.end(),
                                   [](const auto& h) { return strcasecmp(h.first.c_str(), "Content-Type") == 0; });
    if (!typed) out.headers.emplace_back("Content-Type", "application/json");
    return out;
  }
};

ProtocolServer::ProtocolServer(const TestCa& ca, ProtocolOptions options)
    : impl_(std::make_unique<Impl>(ca, std::move(options))) {
  Impl& i = *impl_;
  i.route("POST", "/api/v3/auth/start", [&i](const RecordedRequest& r) { return i.lookup(r); });
  i.route("POST", "/api/v1/device", [&i](const RecordedRequest& r) { return i.register_device(r); });
  i.route("PUT", "/api/v1/device/{device}/reauthorize",
          [&i](const RecordedRequest& r) { return i.reauthorize_device(r); });
  i.route("POST", "/api/v2/auth", [&i](const RecordedRequest& r) { return i.srp_start(r); });
  i.route("POST", "/api/v2/auth/confirm-key", [&i](const RecordedRequest& r) { return i.confirm_key(r); });
  i.route("POST", "/api/v2/auth/complete", [&i](const RecordedRequest& r) { return i.complete(r); });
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
  if (statuses.empty()) statuses.push_back(std::nullopt);
  std::lock_guard lock(impl_->mu);
  impl_->device_statuses = std::move(statuses);
  impl_->counters.lookups = 0;
}

void ProtocolServer::set_require_throttle_token(bool required) {
  std::lock_guard lock(impl_->mu);
  impl_->require_throttle = required;
}

SignInCounters ProtocolServer::counters() const {
  std::lock_guard lock(impl_->mu);
  return impl_->counters;
}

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
    return SignedReply{200, "{\"success\":" + std::to_string(n) + "}", /*seal=*/false};
  });
}

void ProtocolServer::add_echo_route(const std::string& method, const std::string& pattern) {
  set_signed_handler(method, pattern, [](const SignedRequest& r) { return SignedReply{200, r.plaintext}; });
}

std::vector<std::string> ProtocolServer::rejections() const {
  std::lock_guard lock(impl_->mu);
  return impl_->rejections;
}

}  // namespace tev_test_server
