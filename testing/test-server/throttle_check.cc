/*
 * Checks a v4.public PASETO throttling token against a throttle secret's public key and uuid, at a
 * time the caller passes in. check_throttle_token returns nullopt for a token that passes, else
 * the reason for the first check that failed. The signature is verified before the footer or
 * claims are parsed as JSON, so later reasons imply a correctly signed token.
 */
#include "testing/test-server/throttle_check.h"

#include <nlohmann/json.hpp>

#include <regex>

#include "foundation/tev-base/settings.h"

namespace tev_test_server {
namespace {

constexpr std::string_view kHeader = "v4.public.";

// Clears the top bit, as PASETO's length encoding requires, then writes the low byte first: 3
// becomes 03 followed by seven zero bytes.
void append_le64(Bytes& out, std::uint64_t n) {
  n &= ~(std::uint64_t{1} << 63);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
}

std::optional<std::time_t> parse_utc(const std::string& text) {
  static const std::regex kForm(R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})Z$)");
  std::smatch m;
  if (!std::regex_match(text, m, kForm)) return std::nullopt;
  std::tm tm{};
  tm.tm_year = std::stoi(m[1]) - 1900;
  tm.tm_mon = std::stoi(m[2]) - 1;
  tm.tm_mday = std::stoi(m[3]);
  tm.tm_hour = std::stoi(m[4]);
  tm.tm_min = std::stoi(m[5]);
  tm.tm_sec = std::stoi(m[6]);
  // timegm reads the fields as UTC; mktime would shift them by the machine's time zone.
  return timegm(&tm);
}

}  // namespace

// The piece count and each length prefix fix the boundaries: {"ab", "c"} and {"a", "bc"} encode
// differently although their joined bytes match.
Bytes paseto_pae(const std::vector<Bytes>& pieces) {
  Bytes out;
  append_le64(out, pieces.size());
  for (const auto& p : pieces) {
    append_le64(out, p.size());
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

std::optional<std::string> check_throttle_token(const std::string& token, const ThrottleSecretFixture& secret,
                                                std::time_t now) {
  if (token.rfind(kHeader, 0) != 0) return "throttling token is not v4.public";
  const std::string rest = token.substr(kHeader.size());
  const auto dot = rest.find('.');
  if (dot == std::string::npos) return "throttling token has no footer";
  const auto payload = base64url_decode(rest.substr(0, dot));
  const auto footer = base64url_decode(rest.substr(dot + 1));
  // The last 64 payload bytes are the Ed25519 signature; a shorter payload would put the iterators
  // below before its beginning.
  if (!payload || !footer || payload->size() < 64) return "throttling token is not base64url";
  const Bytes message(payload->begin(), payload->end() - 64);
  const Bytes signature(payload->end() - 64, payload->end());
  const Bytes signed_text = paseto_pae(
      {to_bytes(kHeader), message, *footer, to_bytes(tev::settings::kThrottleTokenImplicitAssertion)});
  if (!ed25519_verify(secret.public_key, signed_text, signature)) return "throttling token signature does not verify";

  const auto f = nlohmann::json::parse(to_text(*footer), nullptr, false);
  if (f.is_discarded() || !f.is_object() || f.size() != 1 || !f.contains("kid") || f["kid"] != secret.uuid)
    return "throttling token footer is not {\"kid\": the throttle secret's uuid}";
  const auto c = nlohmann::json::parse(to_text(message), nullptr, false);
  if (c.is_discarded() || !c.is_object() || c.size() != 2 || !c.contains("iat") || !c.contains("exp") ||
      !c["iat"].is_string() || !c["exp"].is_string())
    return "throttling token claims are not exactly iat and exp";
  const auto iat = parse_utc(c["iat"].get<std::string>());
  const auto exp = parse_utc(c["exp"].get<std::string>());
  if (!iat || !exp) return "throttling token times are not whole-second UTC times";
  if (*exp - *iat != 3600) return "throttling token does not live 3600 seconds";
  // Both limits are inclusive: with iat 1000 and exp 4600, now may be 940 to 4600.
  if (now > *exp) return "throttling token has expired";
  if (*iat > now + 60) return "throttling token is issued in the future";
  return std::nullopt;
}

}  // namespace tev_test_server
