// The secret operations of a client: SecretsResolve and SecretsResolveAll.
//
// Both hand the reference texts unchanged to the resolution of
// tev_sdk_secret_reference over the client's item service, and report any
// failure of the resolution (a malformed reference included) as
// ResolvingSecretReference carrying the resolution's error. In a batch only
// a failure of the whole batch fails the operation; each reference's own
// failure is reported in its element. Nothing is logged or kept.
#ifndef TEV_SDK_TEV_SDK_CORE_HANDLERS_SECRETS_H_
#define TEV_SDK_TEV_SDK_CORE_HANDLERS_SECRETS_H_

#include <string>
#include <vector>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "sdk/tev-sdk-core/client.h"
#include "sdk/tev-sdk-core/error.h"
#include "sdk/tev-sdk-core/model/secret_batch.h"

namespace tev_sdk_core::handlers::secrets {

// The value the reference names. The client must outlive the task.
tev_async::Task<tev::Result<tev::SecretString, Error>> resolve(const Client& client, std::string secret_reference);

// One element per distinct reference text.
tev_async::Task<tev::Result<model::secret_batch::ResolveAllResponse, Error>> resolve_all(
    const Client& client, std::vector<std::string> secret_references);

}  // namespace tev_sdk_core::handlers::secrets

#endif  // TEV_SDK_TEV_SDK_CORE_HANDLERS_SECRETS_H_
