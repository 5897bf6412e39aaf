// Test helpers for the server records: replies are read from their whole
// text, as the request paths read them.
#ifndef TEV_VQ_TEV_VQ_TYPES_RECORD_TEST_UTIL_H_
#define TEV_VQ_TEV_VQ_TYPES_RECORD_TEST_UTIL_H_

#include <string>
#include <string_view>

#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"

namespace tev_vq_types::testing {

// A row of a table: a JSON text and the reading's display text.
struct Case {
  std::string json;
  std::string expected;
};

// The error's display text (message and place), or "<read>".
template <class T>
std::string read_error(std::string_view text) {
  auto r = tev_json::from_text<T>(text);
  if (r.has_value()) return "<read>";
  return r.error().display();
}

template <class T>
std::string written(const T& record) {
  auto text = tev_json::to_json_string(record);
  if (!text.has_value()) return "<write failed: " + text.error().message() + ">";
  return std::move(text).value();
}

// Small valid members for building records.
inline constexpr std::string_view kEnvelope = R"({"cty":"b5+jwk+json","kid":"k1","enc":"A256GCM"})";
inline constexpr std::string_view kRsaPublicJwk = R"({"kty":"RSA","kid":"k1","alg":"RSA-OAEP-256","e":"AQAB","n":"AQAB"})";

// `base` (an object text) with `members` ("\"k\":v,...") appended.
inline std::string with(std::string_view base, std::string_view members) {
  std::string out(base.substr(0, base.size() - 1));
  if (out.size() > 1) out += ',';
  out += members;
  out += '}';
  return out;
}

}  // namespace tev_vq_types::testing

#endif  // TEV_VQ_TEV_VQ_TYPES_RECORD_TEST_UTIL_H_
