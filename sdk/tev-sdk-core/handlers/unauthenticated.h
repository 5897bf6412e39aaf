// The operations that need no client: checking the text of a secret
// reference, and generating a password from a recipe.
//
//   auto r = tev_sdk_core::handlers::generate_password(recipe);
//   // r.value() == R"({"password":"..."})", or r.error() is the host's error
//
// Both run on the calling thread, keep no state, log nothing and finish
// before they return; any number may run at once.
#ifndef TEV_SDK_TEV_SDK_CORE_HANDLERS_UNAUTHENTICATED_H_
#define TEV_SDK_TEV_SDK_CORE_HANDLERS_UNAUTHENTICATED_H_

#include <string>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-passwords/api.h"
#include "foundation/tev-passwords/random.h"
#include "sdk/tev-sdk-core/error.h"
#include "sdk/tev-sdk-core/model/password_generation.h"

namespace tev_sdk_core::handlers {

// An operation's result: its compact JSON text (the empty text when it has
// no result), or the host's error.
using OperationResult = tev::Result<tev::SecretString, Error>;

// ValidateSecretReference: the empty text for a valid reference, otherwise
// ParsingSecretReference carrying why it does not parse.
[[nodiscard]] OperationResult validate_secret_reference(std::string_view secret_reference);

// The generation request a recipe stands for. The kinds' unused options get
// the filler values (no separator, word list 3); the language is always the
// English one, and password rules are never asked for.
tev_passwords::api::GeneratePasswordRequest to_generation_request(
    const model::password_generation::PasswordRecipe& recipe);

// Generates the recipe's password and keeps only its text. A size outside
// the recipe's bounds gives InvalidConfiguration (nothing is generated); a
// generator failure gives GeneratingPassword carrying the generator's error.
[[nodiscard]] tev::Result<model::password_generation::GeneratePasswordResponse, Error> generate_password_response(
    const model::password_generation::PasswordRecipe& recipe, tev_passwords::random::RandomSource& source);

// GeneratePassword: {"password": <text>} drawn from the OS random source, or
// from `source` (tests).
[[nodiscard]] OperationResult generate_password(const model::password_generation::PasswordRecipe& recipe);
[[nodiscard]] OperationResult generate_password(const model::password_generation::PasswordRecipe& recipe,
                                                tev_passwords::random::RandomSource& source);

}  // namespace tev_sdk_core::handlers

#endif  // TEV_SDK_TEV_SDK_CORE_HANDLERS_UNAUTHENTICATED_H_
