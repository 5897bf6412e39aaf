/*
 * Chooses the host's error kind from the item service error's kind and passes the whole error
 * along as payload; kinds without their own case become ItemApi.
 */
#include "sdk/tev-sdk-core/item_api_error.h"

namespace tev_sdk_core {

Error error_from_item_api(const tev_sdk_decrypted_item_api::Error& error) {
  using Kind = tev_sdk_decrypted_item_api::ErrorKind;
  switch (error.kind()) {
    case Kind::RateLimited: return Error::with_payload(ErrorKind::RateLimitExceeded, error);
    case Kind::SessionExpired: return Error::with_payload(ErrorKind::DesktopSessionExpired, error);
    default: break;
  }
  return Error::with_payload(ErrorKind::ItemApi, error);
}

}  // namespace tev_sdk_core
