// The compact JSON text of a symmetric JWK, built in a wiping buffer.
#ifndef TEV_MODEL_TEV_VAULT_CREATION_SECRET_JWK_TEXT_H_
#define TEV_MODEL_TEV_VAULT_CREATION_SECRET_JWK_TEXT_H_

#include "crypto/tev-jose/jwk_symmetric.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-json/json_error.h"

namespace tev_vault_creation {

// Room for the JWK of a 256-bit key: the text is written without growing.
inline constexpr std::size_t kJwkTextCapacity = 256;

// The same text as tev_json::to_json_string(jwk). Only the members around the
// key go through the ordinary writer; the key's text is placed straight into
// the returned buffer, so no copy of it is left in freed memory.
tev::Result<tev::SecretString, tev_json::Error> secret_jwk_text(const tev_jose::jwk::symmetric::Jwk& jwk);

}  // namespace tev_vault_creation

#endif  // TEV_MODEL_TEV_VAULT_CREATION_SECRET_JWK_TEXT_H_
