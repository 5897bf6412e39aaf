/*
 * Keeps the sessions by id and decides whether a signed request belongs to one. authenticate finds
 * the session, rebuilds the MAC message from the request as received, compares tags, and only then
 * checks and changes the session's state. The table mutex guards the map and each session has its
 * own mutex for its changing fields; where both are held, the table's is taken first. Sessions are
 * shared pointers, so one erased during a request stays alive until that request is done with it.
 */
#include "testing/test-server/session_table.h"

#include <algorithm>
#include <charconv>

#include "foundation/tev-base/settings.h"
#include "testing/test-server/server_crypto.h"

namespace tev_test_server {
namespace {

// Cuts the port and lower-cases ASCII letters only: "LocalHost:8443" gives "localhost", and
// "[::1]:8443" gives "[::1]". Brackets are handled apart because an IPv6 address has colons of its
// own.
std::string host_for_mac(const std::string& host_header) {
  std::string host = host_header;
  if (!host.empty() && host.front() == '[') {
    host = host.substr(0, host.find(']') == std::string::npos ? host.size() : host.find(']') + 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  std::transform(host.begin(), host.end(), host.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : static_cast<char>(c); });
  return host;
}

struct ParsedMac {
  std::uint64_t request_id = 0;
  Bytes tag;
};

std::optional<ParsedMac> parse_mac_header(const std::string& value) {
  if (value.rfind("v1|", 0) != 0) return std::nullopt;
  const auto bar = value.find('|', 3);
  if (bar == std::string::npos) return std::nullopt;
  const std::string digits = value.substr(3, bar - 3);
  // Only the canonical decimal form passes, since the MAC message is rebuilt from the parsed
  // number: "07" would turn into "7" there.
  if (digits.empty() || (digits.size() > 1 && digits[0] == '0') ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  ParsedMac mac;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), mac.request_id);
  // Digits that do not fit in 64 bits are reported by from_chars and refused here.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  const std::string tag_text = value.substr(bar + 1);
  // Sixteen base64url characters carry 96 bits, exactly the 12 bytes that mac_tag keeps.
  if (tag_text.size() != 16) return std::nullopt;
  auto tag = base64url_decode(tag_text);
  if (!tag || tag->size() != 12) return std::nullopt;
  mac.tag = std::move(*tag);
  return mac;
}

Bytes mac_tag(const Bytes& mac_key, const std::string& message) {
  Bytes full = hmac_sha256(mac_key, to_bytes(message));
  full.resize(12);
  return full;
}

}  // namespace

// 16 random bytes are 128 bits, which take 26 Base32 characters of 5 bits each.
std::string new_session_id() { return base32_encode(random_bytes(16)); }

Bytes request_mac_key(const Bytes& session_key) {
  return hmac_sha256(session_key, to_bytes(tev::settings::kRequestMacKeyLabel));
}

// The "?" is there even without a query. For session S, a GET of /a on localhost with request id 7
// gives "S|GET|localhost/a?|v1|7".
std::string request_mac_message(const std::string& session_id, const RecordedRequest& request,
                                std::uint64_t request_id) {
  const auto q = request.target.find('?');
  const std::string query = q == std::string::npos ? "" : request.target.substr(q + 1);
  return session_id + "|" + request.method + "|" + host_for_mac(request.header("Host").value_or("")) +
         request.raw_path() + "?" + query + "|v1|" + std::to_string(request_id);
}

std::string request_mac_header(const Bytes& session_key, const std::string& session_id,
                               const RecordedRequest& request, std::uint64_t request_id) {
  const Bytes tag = mac_tag(request_mac_key(session_key), request_mac_message(session_id, request, request_id));
  return "v1|" + std::to_string(request_id) + "|" + base64url_encode(tag);
}

// An id already in the table gets a new session with no used request ids. The fields are set
// before the session enters the map, so its own mutex is not needed yet.
void SessionTable::add(const std::string& id, const Bytes& key, bool completed) {
  auto s = std::make_shared<Session>();
  s->id = id;
  s->key = key;
  s->mac_key = request_mac_key(key);
  s->completed = completed;
  std::lock_guard lock(mu_);
  sessions_[id] = std::move(s);
}

std::shared_ptr<SessionTable::Session> SessionTable::lookup(const std::string& id) const {
  std::lock_guard lock(mu_);
  auto it = sessions_.find(id);
  return it == sessions_.end() ? nullptr : it->second;
}

void SessionTable::mark_completed(const std::string& id) {
  if (auto s = lookup(id)) {
    std::lock_guard lock(s->mu);
    s->completed = true;
  }
}

// UntilSignIn removes the session, so later requests find no such id; Once only sets a flag that
// authenticate clears. An unknown id is ignored.
void SessionTable::expire(const std::string& id, Expiry expiry) {
  if (expiry == Expiry::UntilSignIn) {
    std::lock_guard lock(mu_);
    sessions_.erase(id);
    return;
  }
  if (auto s = lookup(id)) {
    std::lock_guard lock(s->mu);
    s->expire_once = true;
  }
}

void SessionTable::expire_all(Expiry expiry) {
  std::lock_guard lock(mu_);
  if (expiry == Expiry::UntilSignIn) {
    sessions_.clear();
    return;
  }
  for (auto& [id, s] : sessions_) {
    // The other methods let go of the table mutex before locking a session, so this nesting cannot
    // deadlock with them.
    std::lock_guard session_lock(s->mu);
    s->expire_once = true;
  }
}

std::optional<SessionView> SessionTable::find(const std::string& id) const {
  auto s = lookup(id);
  if (!s) return std::nullopt;
  std::lock_guard lock(s->mu);
  return SessionView{s->id, s->key, s->completed};
}

std::size_t SessionTable::size() const {
  std::lock_guard lock(mu_);
  return sessions_.size();
}

std::variant<SessionView, SessionTable::Refusal> SessionTable::authenticate(const RecordedRequest& request,
                                                                           bool for_completion) {
  const auto id = request.header("X-Norvane-Session-Id");
  if (!id) return Refusal{"no session id header"};
  auto session = lookup(*id);
  if (!session) return Refusal{"unknown or expired session"};
  const auto mac_value = request.header("X-Norvane-MAC");
  if (!mac_value) return Refusal{"no MAC header"};
  const auto mac = parse_mac_header(*mac_value);
  if (!mac) return Refusal{"MAC header is not v1|<request id>|<16 base64url characters>"};
  // Computed without the session's mutex, because mac_key does not change once the session is in
  // the table.
  const Bytes expected = mac_tag(session->mac_key, request_mac_message(*id, request, mac->request_id));
  if (!equal_consttime(expected, mac->tag)) return Refusal{"MAC does not verify"};

  // State is touched only after the MAC has verified, so a forged request can neither use up an id
  // nor clear expire_once.
  std::lock_guard lock(session->mu);
  // The range applies only while no id has been recorded. Later ids may be larger or smaller, as
  // long as they are new.
  if (session->request_ids.empty() && (mac->request_id < 1 || mac->request_id > kMaxFirstRequestId))
    return Refusal{"first request id of the session is outside 1..16777215"};
  // The id is spent even if a check below refuses the request, so a retry needs a new one.
  if (!session->request_ids.insert(mac->request_id).second) return Refusal{"request id already used"};
  if (session->expire_once) {
    session->expire_once = false;
    return Refusal{"session expired"};
  }
  if (for_completion && session->completed) return Refusal{"sign-in of this session is already complete"};
  if (!for_completion && !session->completed) return Refusal{"sign-in of this session is not complete"};
  return SessionView{session->id, session->key, session->completed};
}

}  // namespace tev_test_server
