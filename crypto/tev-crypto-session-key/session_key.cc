/*
 * Checks session ids and builds, from an id and 32 key bytes, the object that tags requests and
 * opens replies. The id becomes the AES key's key id and the start of every MAC message, so it is
 * validated before a SessionKey can be built from it. new_key() derives the MAC key once;
 * request_mac() and decrypt_jwe_b_bytes() then only read the stored keys. Failures from the AES
 * layer come back wrapped in SessionKeyError.
 */
#include "crypto/tev-crypto-session-key/session_key.h"

#include "foundation/tev-base/settings.h"
#include "foundation/tev-encoding/encoding.h"

namespace tev_crypto_session_key {
namespace {

constexpr std::size_t kMinSessionIdSize = 24;
constexpr std::size_t kMacTagSize = 12;

bool is_base32_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '2' && c <= '7'); }

}  // namespace

tev::Result<SessionId, SessionIdError> SessionId::try_from(std::string text) {
  tev::SecretString kept(text);
  // Wipes this function's own parameter at once, so every later return leaves it cleared; a caller
  // that passes an lvalue still holds its own string.
  tev::internal::secure_wipe(text.data(), text.size());
  if (kept.size() < kMinSessionIdSize) return tev::Err(SessionIdError{});
  // The shared Base32 reader skips characters outside the alphabet; an id
  // that goes into headers and the MAC must consist of them only.
  for (char c : kept.view()) {
    if (!is_base32_char(c)) return tev::Err(SessionIdError{});
  }
  // Catches impossible lengths: 24 characters carry 120 bits, exactly 15 bytes, while 25 leave 5
  // bits over and are refused.
  if (!tev_encoding::from_base32(kept.view()).has_value()) return tev::Err(SessionIdError{});
  return SessionId(std::move(kept));
}

tev::Result<std::optional<SessionId>, tev_json::Error> read_optional_session_id(tev_json::Deserializer& d) {
  TEV_ASSIGN_OR_RETURN(std::optional<std::string> text, tev_json::read<std::optional<std::string>>(d));
  if (!text.has_value()) return std::optional<SessionId>();
  auto id = SessionId::try_from(std::move(*text));
  if (!id.has_value()) return tev::Err(d.place(tev_json::Error::custom("InvalidEncoding")));
  return std::optional<SessionId>(std::move(id).value());
}

tev_log::FmtResult log_format(tev_log::Formatter& f, const SessionKeyError& e) {
  return tev_log::write_tuple_variant(f, "Aes", e.aes());
}

tev::Result<SessionKey, SessionKeyError> SessionKey::new_key(SessionId session_id,
                                                            std::span<const std::uint8_t> key) {
  auto aes = tev_crypto_aes::AesKey::new_key(tev_jose::jwk::common::KeyAlgorithm::A256GCM,
                                             tev_crypto_kid::KeyId::from_cow(session_id.text()), key);
  if (!aes.has_value()) return tev::Err(SessionKeyError(std::move(aes).error()));  // the id is wiped on return
  auto mac_key = aes->to_hmac256_key().sign(tev_encoding::as_bytes(tev::settings::kRequestMacKeyLabel));
  tev_crypto_aes::HmacSha256Key derived(mac_key);
  tev::internal::secure_wipe(mac_key.data(), mac_key.size());
  // The id is moved only here, because its text was needed above for the key id.
  return SessionKey(std::move(aes).value(), std::move(session_id), std::move(derived));
}

tev::Result<SessionKey, SessionKeyError> SessionKey::from_srp(SessionId session_id, RawSessionKey raw) {
  // new_key() reads raw through a span, so the wipe has to come after it.
  auto key = new_key(std::move(session_id), raw.span());
  raw.clear_and_release();
  return key;
}

std::string SessionKey::request_mac(std::string_view method, const tev_url::Url& url,
                                    std::uint64_t request_id) const {
  const std::string id = std::to_string(request_id);
  std::string host(url.host().value_or(std::string_view()));
  // Only ASCII letters change, whatever the locale; path and query keep their case.
  for (char& c : host) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  std::string message;
  // The query is left out of the estimate; a long one only makes the string grow.
  message.reserve(session_id_.text().size() + method.size() + host.size() + url.path().size() + 64);
  message.append(session_id_.text()).append("|").append(method).append("|").append(host).append(url.path());
  message.append("?").append(url.query().value_or(std::string_view())).append("|v1|").append(id);
  const auto tag = mac_key_.sign(tev_encoding::as_bytes(message));
  // Keeping 12 of the tag's 32 bytes gives 16 characters and needs no padding.
  return "v1|" + id + "|" + tev_encoding::base64url(std::span<const std::uint8_t>(tag).first(kMacTagSize));
}

tev::Result<tev::SecretBytes, SessionKeyError> SessionKey::decrypt_jwe_b_bytes(
    std::span<const std::uint8_t> json) const {
  auto plain = aes_key_.decrypt_jwe_b_bytes(json);
  if (!plain.has_value()) return tev::Err(SessionKeyError(std::move(plain).error()));
  return std::move(plain).value();
}

}  // namespace tev_crypto_session_key
