// The host's error for a failure of the item service: rate limiting reaches
// the host as RateLimitExceeded, an expired desktop session as
// DesktopSessionExpired, everything else as ItemApi; each shows the item
// service's message alone.
#ifndef TEV_SDK_TEV_SDK_CORE_ITEM_API_ERROR_H_
#define TEV_SDK_TEV_SDK_CORE_ITEM_API_ERROR_H_

#include "sdk/tev-sdk-core/error.h"
#include "sdk/tev-sdk-decrypted-item-api/error.h"

namespace tev_sdk_core {

Error error_from_item_api(const tev_sdk_decrypted_item_api::Error& error);

}  // namespace tev_sdk_core

#endif  // TEV_SDK_TEV_SDK_CORE_ITEM_API_ERROR_H_
