#include "model/tev-vault-creation/secret_jwk_text.h"

#include <string>
#include <string_view>

#include "foundation/tev-json/json_writer.h"

namespace tev_vault_creation {

tev::Result<tev::SecretString, tev_json::Error> secret_jwk_text(const tev_jose::jwk::symmetric::Jwk& jwk) {
  // The record without its key: "k" is written as null, and a member text
  // never holds the bare `"k":null` (quotes inside strings are escaped).
  tev_jose::jwk::symmetric::Jwk frame;
  frame.kty = jwk.kty;
  frame.kid = jwk.kid;
  frame.alg = jwk.alg;
  frame.ext = jwk.ext;
  frame.key_ops = jwk.key_ops;
  TEV_ASSIGN_OR_RETURN(std::string text, tev_json::to_json_string(frame));
  constexpr std::string_view kHole = "\"k\":null";
  const std::size_t hole = text.find(kHole);
  if (hole == std::string::npos) return tev::Err(tev_json::Error::custom("the JWK frame has no key member"));

  tev::SecretString out;
  out.reserve(kJwkTextCapacity);
  out.append(std::string_view(text).substr(0, hole));
  if (jwk.k.has_value()) {
    const tev::SecretString key = jwk.k->clone().into_text();  // base64url: nothing to escape
    out.append("\"k\":\"");
    out.append(key.view());
    out.push_back('"');
  } else {
    out.append(kHole);
  }
  out.append(std::string_view(text).substr(hole + kHole.size()));
  return out;
}

}  // namespace tev_vault_creation
