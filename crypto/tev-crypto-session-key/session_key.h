// The signed-in session's keys: the session id, the session's AES-256-GCM key
// (whose key id is the session id) and the request-MAC key derived from it.
//
//   TEV_ASSIGN_OR_RETURN(SessionId id, SessionId::try_from(std::move(text)));
//   TEV_ASSIGN_OR_RETURN(SessionKey key, SessionKey::from_srp(std::move(id), std::move(raw)));
//   std::string mac = key.request_mac("GET", url, request_id);   // "v1|<id>|<16 chars>"
//
// The request MAC covers
//   <session id>|<METHOD>|<lower-case host><path>?<query>|v1|<request id>
// (no port, scheme or user information; "?" even without a query), tagged
// with HMAC-SHA-256 under the MAC key and cut to 12 bytes, Base64url.
// The MAC key is HMAC-SHA-256 of tev::settings::kRequestMacKeyLabel under the
// session key, derived once per SessionKey.
#ifndef TEV_CRYPTO_TEV_CRYPTO_SESSION_KEY_SESSION_KEY_H_
#define TEV_CRYPTO_TEV_CRYPTO_SESSION_KEY_SESSION_KEY_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "crypto/tev-crypto-aes/aes_key.h"
#include "crypto/tev-crypto-aes/hmac.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-log/loggable.h"
#include "foundation/tev-url/url.h"

namespace tev_crypto_session_key {

// The session id is not valid: shorter than 24 bytes, or not Base32.
struct SessionIdError {
  friend bool operator==(SessionIdError, SessionIdError) { return true; }
};
// "InvalidEncoding".
inline tev_log::FmtResult log_format(tev_log::Formatter& f, SessionIdError) {
  return tev_log::write_unit_variant(f, "InvalidEncoding");
}

// A validated session id: at least 24 bytes of RFC 4648 Base32 characters
// (either case, no padding, a length whole bytes can have), kept as given.
// Its buffer is wiped on release.
class SessionId {
 public:
  [[nodiscard]] static tev::Result<SessionId, SessionIdError> try_from(std::string text);
  std::string_view text() const { return text_.view(); }
  SessionId clone() const { return SessionId(tev::SecretString(text_.view())); }

 private:
  explicit SessionId(tev::SecretString text) : text_(std::move(text)) {}
  tev::SecretString text_;
};

// The optional "sessionID" of the sign-in reply: null gives none; an invalid
// id is the reader error "InvalidEncoding".
tev::Result<std::optional<SessionId>, tev_json::Error> read_optional_session_id(tev_json::Deserializer& d);

// The failure of building a session key or opening a reply: "Aes(<AesError>)".
class [[nodiscard]] SessionKeyError {
 public:
  explicit SessionKeyError(tev_crypto_aes::AesError aes) : aes_(std::move(aes)) {}
  const tev_crypto_aes::AesError& aes() const { return aes_; }
  friend bool operator==(const SessionKeyError&, const SessionKeyError&) = default;

 private:
  tev_crypto_aes::AesError aes_;
};
tev_log::FmtResult log_format(tev_log::Formatter& f, const SessionKeyError& e);

// The SRP exchange's raw session key.
using RawSessionKey = tev::SecretBytes;

class SessionKey {
 public:
  // KeyConstruction (inside Aes) unless `key` is 32 bytes; the id is then wiped.
  [[nodiscard]] static tev::Result<SessionKey, SessionKeyError> new_key(SessionId session_id,
                                                                       std::span<const std::uint8_t> key);
  // new_key(), then the raw key is wiped, whatever the result.
  [[nodiscard]] static tev::Result<SessionKey, SessionKeyError> from_srp(SessionId session_id, RawSessionKey raw);

  // The request-MAC header value for `method` (its upper-case name, "GET"),
  // the parsed request URL and the request id. Cannot fail.
  std::string request_mac(std::string_view method, const tev_url::Url& url, std::uint64_t request_id) const;

  // Opens a reply envelope (AesKey::decrypt_jwe_b_bytes).
  [[nodiscard]] tev::Result<tev::SecretBytes, SessionKeyError> decrypt_jwe_b_bytes(
      std::span<const std::uint8_t> json) const;

  const tev_crypto_aes::AesKey& aes_key() const { return aes_key_; }
  const SessionId& session_id() const { return session_id_; }

 private:
  SessionKey(tev_crypto_aes::AesKey aes_key, SessionId session_id, tev_crypto_aes::HmacSha256Key mac_key)
      : aes_key_(std::move(aes_key)), session_id_(std::move(session_id)), mac_key_(std::move(mac_key)) {}

  tev_crypto_aes::AesKey aes_key_;
  SessionId session_id_;
  tev_crypto_aes::HmacSha256Key mac_key_;
};

}  // namespace tev_crypto_session_key

#endif  // TEV_CRYPTO_TEV_CRYPTO_SESSION_KEY_SESSION_KEY_H_
