// Test-only: service-account tokens built from their JSON members.
#ifndef TEV_SDK_TEV_SDK_SERVICE_ACCOUNT_TESTING_TOKEN_FIXTURE_H_
#define TEV_SDK_TEV_SDK_SERVICE_ACCOUNT_TESTING_TOKEN_FIXTURE_H_

#include <string>
#include <string_view>
#include <vector>

#include "foundation/tev-base/settings.h"
#include "foundation/tev-encoding/encoding.h"

namespace tev_sdk_service_account::testing {

// Encodes 32 bytes because kMukJwk names A256GCM, whose key is that long. It stands above kMukJwk,
// whose initialiser reads it.
inline const std::string kMukKey = tev_encoding::base64url(std::vector<std::uint8_t>(32, 0x11));
inline const std::string kSecretKey = "A3-ABCDEF-GHJKLM-NPQRST-VWXYZ2-34567-892";
inline const std::string kUserAuth =
    R"({"alg":"PBES2g-HS256","iterations":100000,"method":"SRPg-4096","salt":"c2FsdA"})";
inline const std::string kMukJwk = R"({"kty":"oct","kid":"mp","alg":"A256GCM","k":")" + kMukKey + R"("})";

// The members of a token's object, each a JSON value; an empty one is left out.
struct TokenFields {
  // Each default is JSON text with its own quotes, so a test can put in another kind of value,
  // such as 12 or null, without touching the builder.
  std::string sign_in = R"("example.com")";
  std::string email = R"("Alice@Example.com")";
  std::string secret_key = "\"" + kSecretKey + "\"";
  std::string srp_x = R"("1f")";
  std::string muk = kMukJwk;
  std::string user_auth = kUserAuth;
  std::string device = R"("dev-1")";
  std::string extra;  // more members, each with a leading comma

  // Writes the non-empty members in a fixed order and then appends extra as it stands. A
  // throttleSecret has no field here and has to come through extra, whose leading comma relies on
  // at least one member standing before it.
  std::string object() const {
    std::string out = "{";
    auto member = [&](const char* key, const std::string& value) {
      if (value.empty()) return;
      // A size above 1 means something already follows the brace, so leaving out sign_in still
      // gives an object that starts with "email" and no stray comma.
      if (out.size() > 1) out += ',';
      out += "\"";
      out += key;
      out += "\":" + value;
    };
    member("signInAddress", sign_in);
    member("email", email);
    member("secretKey", secret_key);
    member("srpX", srp_x);
    member("muk", muk);
    member("userAuth", user_auth);
    member("deviceUuid", device);
    return out + extra + "}";
  }
};

// The JSON is encoded without being parsed, so malformed text can be turned into a token too.
inline std::string token_of(std::string_view json) {
  return std::string(tev::settings::kServiceAccountTokenPrefix) + tev_encoding::base64(tev_encoding::as_bytes(json));
}

}  // namespace tev_sdk_service_account::testing

#endif  // TEV_SDK_TEV_SDK_SERVICE_ACCOUNT_TESTING_TOKEN_FIXTURE_H_
