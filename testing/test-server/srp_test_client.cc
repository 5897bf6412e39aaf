/*
 * Plays the client through a whole sign-in over one kept-alive HTTPS client, then sends sealed
 * requests that carry a MAC. The steps share member state: srp_start stores a and A, confirm_key
 * reads them and leaves K and the expected M2, so they must run in that order on the same object.
 * sign_in runs the full sequence and pairs the session id with K for signed_request and open. The
 * request counter is atomic, while the SRP members have no lock.
 */
#include "testing/test-server/srp_test_client.h"

#include <stdexcept>

#include "testing/test-server/https_client.h"
#include "testing/test-server/jwe_envelope.h"
#include "testing/test-server/session_table.h"

namespace tev_test_server {
namespace {

struct CtxDeleter {
  void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};

}  // namespace

ProtocolTestClient::ProtocolTestClient(const TestCa& ca, ProtocolServer& server) : server_(server) {
  http_ = https_client(ca, server.http().port());
  http_->set_keep_alive(true);
}

ClientReply ProtocolTestClient::send(const std::string& method, const std::string& target, const std::string& body,
                                     const httplib::Headers& headers) {
  httplib::Request req;
  req.method = method;
  req.path = target;
  req.headers = headers;
  req.body = body;
  if (!body.empty()) req.set_header("Content-Type", "application/json");
  auto res = http_->send(req);
  // An empty result means the exchange itself failed. HTTP error statuses are returned as ordinary
  // replies, so callers can test refusals.
  if (!res) throw std::runtime_error("request failed: " + httplib::to_string(res.error()));
  return ClientReply{res->status, res->body};
}

ClientReply ProtocolTestClient::lookup() {
  const AccountFixture& a = server_.account();
  nlohmann::ordered_json j;
  j["email"] = a.email;
  j["skFormat"] = a.secret_key_format;
  j["skid"] = a.account_key_id;
  j["deviceUuid"] = a.device_uuid;
  return send("POST", "/api/v3/auth/start", j.dump());
}

ClientReply ProtocolTestClient::srp_start(const std::string& session_id) {
  std::unique_ptr<BN_CTX, CtxDeleter> ctx(BN_CTX_new());
  a_ = bn_new();
  // BN_RAND_TOP_ONE sets the highest bit, so a has exactly 256 bits and cannot be 0. A new call
  // replaces a, after which a reply to an earlier start no longer fits.
  BN_rand(a_.get(), 256, BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ANY);
  a_public_ = bn_new();
  BN_mod_exp(a_public_.get(), srp_g(), a_.get(), srp_n(), ctx.get());
  return send("POST", "/api/v2/auth", nlohmann::ordered_json{{"userA", bn_to_lower_hex(a_public_.get())}}.dump(),
              {{"X-Norvane-Session-Id", session_id}});
}

ClientReply ProtocolTestClient::confirm_key(const std::string& session_id, const ClientReply& start_reply) {
  const AccountFixture& acct = server_.account();
  std::unique_ptr<BN_CTX, CtxDeleter> ctx(BN_CTX_new());
  BIGNUM* b_raw = nullptr;
  // Given a null pointer, BN_hex2bn allocates the number itself, and b then takes ownership of it.
  BN_hex2bn(&b_raw, start_reply.json()["userB"].get<std::string>().c_str());
  BnPtr b(b_raw);
  // S = (B - k*g^x)^(a + u*x) mod N.
  BnPtr u = srp_u(a_public_.get(), b.get());
  BnPtr gx = bn_new(), kgx = bn_new(), base = bn_new(), ux = bn_new(), e = bn_new(), s = bn_new();
  BN_mod_exp(gx.get(), srp_g(), acct.x.get(), srp_n(), ctx.get());
  BN_mod_mul(kgx.get(), srp_k().get(), gx.get(), srp_n(), ctx.get());
  // BN_mod_sub brings a negative difference back into range: modulo 23, 3 - 10 gives 16.
  BN_mod_sub(base.get(), b.get(), kgx.get(), srp_n(), ctx.get());
  // The exponent a + u*x is built without reduction. Reducing it mod N would change S, because
  // exponents repeat modulo N - 1, not N.
  BN_mul(ux.get(), u.get(), acct.x.get(), ctx.get());
  BN_add(e.get(), a_.get(), ux.get());
  BN_mod_exp(s.get(), base.get(), e.get(), srp_n(), ctx.get());
  key_ = srp_session_key(s.get());
  const Bytes m1 = srp_client_proof(acct.srp_identity(), acct.salt, a_public_.get(), b.get(), key_);
  // K and M2 are set before the request goes out, so their presence does not show that the server
  // accepted M1.
  m2_ = srp_server_proof(a_public_.get(), m1, key_);
  return send("POST", "/api/v2/auth/confirm-key",
              nlohmann::ordered_json{{"clientVerifyHash", base64url_encode(m1)}}.dump(),
              {{"X-Norvane-Session-Id", session_id}});
}

ClientReply ProtocolTestClient::signed_request(const OpenedSession& session, const std::string& method,
                                               const std::string& target, const std::string& plaintext,
                                               std::optional<std::uint64_t> request_id) {
  // An explicit id leaves the counter untouched, which lets a test repeat or skip ids. Otherwise
  // fetch_add gives concurrent callers distinct ones.
  const std::uint64_t id = request_id ? *request_id : next_request_id.fetch_add(1);
  RecordedRequest shape;
  shape.method = method;
  shape.target = target;
  // The MAC is computed from this record, not from what send transmits, so Host is spelled out
  // here although httplib adds the real header itself.
  shape.headers = {{"Host", "localhost:" + std::to_string(server_.http().port())}};
  // For other methods the plaintext is ignored and the body stays empty.
  const std::string body =
      method == "POST" || method == "PUT" || method == "PATCH" ? seal_envelope(session.key, session.id, plaintext) : "";
  return send(method, target, body,
              {{"X-Norvane-Session-Id", session.id},
               {"X-Norvane-MAC", request_mac_header(session.key, session.id, shape, id)}});
}

std::string ProtocolTestClient::open(const OpenedSession& session, const std::string& body) const {
  auto opened = open_envelope(session.key, session.id, body);
  if (auto* refusal = std::get_if<EnvelopeRefusal>(&opened)) throw std::runtime_error(refusal->reason);
  return std::get<std::string>(opened);
}

std::pair<OpenedSession, ClientReply> ProtocolTestClient::sign_in() {
  // A reply without a sessionID string throws a JSON exception here, before SRP begins.
  const std::string sid = lookup().json()["sessionID"].get<std::string>();
  const ClientReply start = srp_start(sid);
  const ClientReply confirm = confirm_key(sid, start);
  if (confirm.status != 200) throw std::runtime_error("key confirmation refused: " + confirm.body);
  OpenedSession session{sid, key_};
  // The first id lies between 1 and 256 (byte 0 gives 1, byte 255 gives 256). This resets the
  // shared counter, so no other thread should be signing requests meanwhile.
  next_request_id = 1 + (random_bytes(1)[0]);
  ClientReply done = signed_request(session, "POST", "/api/v2/auth/complete", R"({"client":"C++ test","device":null})");
  return {session, done};
}

}  // namespace tev_test_server
