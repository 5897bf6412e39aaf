// Reading a service-account token: the vendor prefix
// (tev::settings::kServiceAccountTokenPrefix, compared byte for byte, no
// trimming), then strict standard Base64 of the credentials' JSON.
//
//   TEV_ASSIGN_OR_RETURN(ServiceAccountCredentials creds, tev_sdk_service_account::parse(token));
//
// A pure function: no shared state, any thread. The decoded bytes are wiped
// when it returns; secrets that were read wipe themselves when released.
#ifndef TEV_SDK_TEV_SDK_SERVICE_ACCOUNT_PARSE_H_
#define TEV_SDK_TEV_SDK_SERVICE_ACCOUNT_PARSE_H_

#include <string_view>

#include "foundation/tev-base/result.h"
#include "sdk/tev-sdk-service-account/error.h"
#include "sdk/tev-sdk-service-account/types.h"

namespace tev_sdk_service_account {

using types::ServiceAccountCredentials;

[[nodiscard]] tev::Result<ServiceAccountCredentials, Error> parse(std::string_view token);

}  // namespace tev_sdk_service_account

#endif  // TEV_SDK_TEV_SDK_SERVICE_ACCOUNT_PARSE_H_
