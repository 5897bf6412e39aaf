// The sign-in routes: lookup, device registration and re-authorisation, SRP
// start, key confirmation and completion.
#include <algorithm>

#include "testing/test-server/jwe_envelope.h"
#include "testing/test-server/protocol_server_impl.h"

namespace tev_test_server {
namespace {

using ordered_json = nlohmann::ordered_json;

// The body as an object whose keys are exactly `keys` in that order, written
// compactly; nullopt otherwise.
std::optional<ordered_json> exact_object(const std::string& body, const std::vector<std::string>& keys) {
  // The ordered JSON type keeps the keys as they arrived, which is what lets their order be
  // checked.
  auto j = ordered_json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object() || j.size() != keys.size()) return std::nullopt;
  std::size_t i = 0;
  for (auto it = j.begin(); it != j.end(); ++it, ++i)
    if (it.key() != keys[i]) return std::nullopt;
  // Writing the object out again and comparing catches what parsing forgives, such as spaces,
  // repeated keys and needless escapes: {"userA": "1"} with its space is written back without it
  // and no longer matches.
  if (j.dump() != body) return std::nullopt;
  return j;
}

bool all_strings(const ordered_json& j) {
  return std::all_of(j.begin(), j.end(), [](const ordered_json& v) { return v.is_string(); });
}

// At most two digits per byte of kSrpBytes. "0" alone passes, while "0a" is refused for its
// leading zero.
bool is_lower_hex_number(const std::string& s) {
  if (s.empty() || s.size() > 2 * kSrpBytes || (s.size() > 1 && s[0] == '0')) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

// A sign-in moves through these handlers in steps. lookup creates a pending entry under a new
// session id, the device routes and srp_start need that entry, confirm_key trades it for a session
// in the session table, and complete marks that session as completed.
void ProtocolServer::Impl::install_signin_routes() {
  route("POST", "/api/v3/auth/start", [this](const RecordedRequest& r) { return lookup(r); });
  route("POST", "/api/v1/device", [this](const RecordedRequest& r) { return register_device(r); });
  route("PUT", "/api/v1/device/{device}/reauthorize", [this](const RecordedRequest& r) { return reauthorize_device(r); });
  route("POST", "/api/v2/auth", [this](const RecordedRequest& r) { return srp_start(r); });
  route("POST", "/api/v2/auth/confirm-key", [this](const RecordedRequest& r) { return confirm_key(r); });
  route("POST", "/api/v2/auth/complete", [this](const RecordedRequest& r) { return complete(r); });
}

// Checks the request against the one account the server knows, then opens a pending sign-in and
// replies with the account's sign-in parameters. The script can distort the reply, but not the
// pending entry.
Reply ProtocolServer::Impl::lookup(const RecordedRequest& r) {
  // Since exact_object demands an exact key list, the optional userUuid takes a second attempt
  // with the shorter list.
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
    // Each successful lookup takes the next status and the last one repeats: with two statuses,
    // the lookups get the first, the second, the second again, and so on. The list needs at least
    // one entry.
    status = device_statuses[std::min(status_index++, device_statuses.size() - 1)];
    ++counters.lookups;
    pending[session_id] = std::make_shared<PendingSignIn>();
    // Copied under the lock, so the reply can be built without it and one lookup sees a single
    // consistent script.
    s = script;
  }
  ordered_json reply;
  // An empty status leaves the key out of the reply altogether.
  if (status) reply["status"] = *status;
  reply["accountKeyUuid"] = s.lookup == SignInScript::Lookup::OtherAccountKey ? "ZZZZZZ" : account.account_key_id;
  // The pending entry is stored under the full 26-character id, so the 23 characters sent here do
  // not name it.
  if (s.lookup == SignInScript::Lookup::ShortSessionId)
    reply["sessionID"] = session_id.substr(0, 23);
  else if (s.lookup != SignInScript::Lookup::NoSessionId)
    reply["sessionID"] = session_id;
  if (s.lookup != SignInScript::Lookup::NoUserAuth) {
    // The account's own JSON is parsed and then altered, so a scripted fault changes one field and
    // leaves the others as the account gives them.
    ordered_json auth = ordered_json::parse(account.user_auth_json());
    if (s.lookup == SignInScript::Lookup::LowIterations) auth["iterations"] = 9999;
    if (s.lookup == SignInScript::Lookup::OtherMethod) auth["method"] = "SRP-2048";
    if (s.lookup == SignInScript::Lookup::GroupMethod) auth["method"] = "SRPg-4096";
    reply["userAuth"] = auth;
  }
  return json_reply(200, reply.dump());
}

// The session is checked before the body, so a request with both faults is answered 401, not 400.
// The counter goes up only once every check has passed.
Reply ProtocolServer::Impl::register_device(const RecordedRequest& r) {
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

Reply ProtocolServer::Impl::reauthorize_device(const RecordedRequest& r) {
  if (!pending_for(r)) return refuse(r, 401, "device re-authorisation without a looked-up session id");
  if (!r.body.empty()) return refuse(r, 400, "device re-authorisation has a body");
  // The uuid comes from the {device} part of the route's path, not from a body, which has to be
  // empty here.
  if (r.params.at("device") != account.device_uuid) return refuse(r, 401, "device uuid is not the account's");
  {
    std::lock_guard lock(mu);
    ++counters.device_reauthorizations;
  }
  return json_reply(200, R"({"success":1})");
}

// Runs the server's first SRP step and stores the exchange in the pending sign-in for confirm_key.
// A sign-in takes one exchange; a second start is refused and leaves the first in place.
Reply ProtocolServer::Impl::srp_start(const RecordedRequest& r) {
  auto sign_in = pending_for(r);
  if (!sign_in) return refuse(r, 401, "SRP start without a looked-up session id");
  auto body = exact_object(r.body, {"userA"});
  if (!body || !(*body)["userA"].is_string() || !is_lower_hex_number((*body)["userA"].get<std::string>()))
    return refuse(r, 400, "SRP start body is not {\"userA\": lower-case hex without leading zeros}");
  BIGNUM* a_raw = nullptr;
  if (BN_hex2bn(&a_raw, (*body)["userA"].get<std::string>().c_str()) == 0) return refuse(r, 400, "bad userA");
  // BN_hex2bn allocated the number, and from here the smart pointer frees it on every return.
  BnPtr a_public(a_raw);
  auto exchange = SrpServerExchange::start(a_public.get(), account.verifier.get(), account.salt,
                                           account.srp_identity());
  // A multiple of N would make the shared secret zero whatever the password, so SRP requires the
  // server to stop here.
  if (!exchange) return refuse(r, 401, "A is 0 mod N");
  // The text is taken before the exchange is moved into the sign-in below.
  std::string b_text = bn_to_upper_hex(exchange->b_public());
  bool again = false;
  SignInScript::UserB knob;
  {
    std::lock_guard lock(mu);
    // Test and store happen under one lock, so of two starts racing on the same session only one
    // can set the exchange; the other drops the one it computed.
    again = sign_in->exchange.has_value();
    if (!again) sign_in->exchange = std::move(*exchange);
    knob = script.user_b;
  }
  if (again) return refuse(r, 401, "SRP already started on this session");
  // Only the text sent to the client changes; the stored exchange keeps the real B. Zero and N are
  // both 0 mod N, N plus one is 1 mod N, and the odd-length form keeps the value but breaks the
  // two digits per byte.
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
  return json_reply(200, ordered_json{{"userB", b_text}}.dump());
}

// Checks the client's proof M1 and, if it matches, answers with the server's proof and turns the
// pending sign-in into a session. That session is not yet completed, so only the completion route
// accepts it.
Reply ProtocolServer::Impl::confirm_key(const RecordedRequest& r) {
  auto sign_in = pending_for(r);
  if (!sign_in) return refuse(r, 401, "key confirmation without a looked-up session id");
  auto body = exact_object(r.body, {"clientVerifyHash"});
  const auto m1 = body && (*body)["clientVerifyHash"].is_string()
                      ? base64url_decode((*body)["clientVerifyHash"].get<std::string>())
                      : std::nullopt;
  if (!m1) return refuse(r, 400, "key confirmation body is not {\"clientVerifyHash\": unpadded base64url}");
  // The dereference relies on pending_for having matched this request to a sign-in by its session
  // id.
  const std::string session_id = *r.header("X-Norvane-Session-Id");
  Bytes m2, key;
  SignInScript::ServerHash knob;
  const char* problem = nullptr;
  {
    // The outcome is only noted under the lock; the refusal or the new session is made after it is
    // released.
    std::lock_guard lock(mu);
    if (!sign_in->exchange) {
      problem = "key confirmation before the SRP start";
    } else if (!equal_consttime(*m1, sign_in->exchange->client_proof())) {
      problem = "client proof M1 does not verify";
    } else {
      m2 = sign_in->exchange->server_proof();
      key = sign_in->exchange->session_key();
      // Erasing the entry makes a successful confirmation a one-time step. A wrong proof leaves it
      // in place, so the client may try again. The local sign_in pointer keeps the object alive
      // past the erase.
      pending.erase(session_id);
    }
    knob = script.server_hash;
  }
  if (problem != nullptr) return refuse(r, 401, problem);
  sessions.add(session_id, key, /*completed=*/false);
  std::string text;
  // The session is already stored, so these faults touch only the reply. Wrong flips one bit and
  // keeps the length, Short and Long change the length by one byte, and Padded adds a "=" to
  // otherwise correct text.
  switch (knob) {
    case SignInScript::ServerHash::Normal: text = base64url_encode(m2); break;
    case SignInScript::ServerHash::Wrong: m2.back() ^= 1; text = base64url_encode(m2); break;
    case SignInScript::ServerHash::Short: m2.pop_back(); text = base64url_encode(m2); break;
    case SignInScript::ServerHash::Long: m2.push_back(0); text = base64url_encode(m2); break;
    case SignInScript::ServerHash::Padded: text = base64url_encode(m2) + "="; break;
  }
  return json_reply(200, ordered_json{{"serverVerifyHash", text}}.dump());
}

// Finishes the sign-in with the first request that is both signed and encrypted. The MAC and
// request id are checked first, then the envelope is opened with the session key, and last the
// JSON inside is checked.
Reply ProtocolServer::Impl::complete(const RecordedRequest& r) {
  auto checked = sessions.authenticate(r, /*for_completion=*/true);
  if (auto* refusal = std::get_if<SessionTable::Refusal>(&checked)) return refuse(r, 401, refusal->reason);
  const SessionView& s = std::get<SessionView>(checked);
  auto opened = open_envelope(s.key, s.id, r.body);
  // The request id is already spent by now, so a client that retries after this refusal or the
  // next has to use a new one. The session itself stays open for completion.
  if (auto* refusal = std::get_if<EnvelopeRefusal>(&opened)) return refuse(r, 401, refusal->reason);
  auto body = exact_object(std::get<std::string>(opened), {"client", "device"});
  if (!body || !(*body)["client"].is_string() || !(*body)["device"].is_null())
    return refuse(r, 400, "completion body is not {\"client\": text, \"device\": null}");
  std::string user = account.user_uuid;
  {
    std::lock_guard lock(mu);
    // The scripted fault swaps only the user id in the reply; the sign-in still counts and the
    // session is still completed.
    if (script.completion == SignInScript::Completion::OtherUser) user = random_short_id();
    ++counters.completed_sign_ins;
  }
  // Marked before the reply goes out, so the client's next signed request already finds a
  // completed session. From then on authenticate refuses another completion.
  sessions.mark_completed(s.id);
  return json_reply(200, seal_envelope(s.key, s.id, ordered_json{{"userUuid", user}}.dump()));
}

}  // namespace tev_test_server
