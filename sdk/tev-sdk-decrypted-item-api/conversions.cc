// The conversions of other errors into the item service's Error.
#include "sdk/tev-sdk-decrypted-item-api/error.h"
#include "sdk/tev-sdk-vq-client/error.h"
#include "vq/tev-vq-patch-item-failure-reason/patch_item_failed_reason.h"

#include <string>
#include <utility>

namespace tev_sdk_decrypted_item_api {

// The kind of the client failure picks the result. The context decides which thing a NotFound
// names, and otherwise supplies only the phrase carried by the conflict, forbidden, timeout and
// rate-limit errors. For example, RateLimitExceeded with File becomes RateLimited, shown as
// "performing a file operation: rate limit exceeded".
Error Error::from_vq_client_error(tev_sdk_vq_client::Error error, OperationContext context) {
  using Kind = tev_sdk_vq_client::Error::Kind;
  const std::string phrase(operation_phrase(context));
  switch (error.kind()) {
    case Kind::NotFound:
      switch (context) {
        case OperationContext::Item:
        case OperationContext::ItemShare: return Error::item_not_found();
        case OperationContext::Environment: return Error::environment_not_found();
        case OperationContext::Vault: return Error::vault_not_found();
        case OperationContext::File: return Error::file_not_found();
        case OperationContext::Account: return Error::account_not_found();
      }
      // Reached only by a context value outside the cases above, which a cast can produce; without
      // this return, control would fall through into the Conflict case.
      return Error::item_not_found();
    case Kind::Conflict: return Error::data_conflict(phrase);
    case Kind::Forbidden: return Error::forbidden(phrase);
    case Kind::Unauthorized: return Error::bad_credentials("failed to authenticate");
    case Kind::RequestTimeout: return Error::request_timeout(phrase);
    case Kind::RateLimitExceeded: return Error::rate_limited(phrase);
    // display() brings the client error's own wording along with the message, while DeviceSpecific
    // below hands over the bare text().
    case Kind::ThrottleToken: return Error::bad_credentials(error.display());
    case Kind::DeviceSpecific: return Error::device_specific(error.text());
    case Kind::RequestLibrary: return Error::request_library(error.display());
    case Kind::DesktopSessionExpired: return Error::session_expired();
    case Kind::Internal: return Error::internal(error.display());
  }
  return Error::internal(error.display());
}

Error Error::from_patch_failure(const tev_vq_patch_item_failure_reason::PatchItemFailedReason& reason) {
  using Kind = tev_vq_patch_item_failure_reason::PatchItemFailedReason::Kind;
  switch (reason.kind()) {
    // Internal here, whereas an expired desktop session above becomes session_expired(), so a
    // caller that tests the kind can tell the two apart although both read "session expired".
    case Kind::SessionExpired: return Error::internal("session expired");
    case Kind::BadRequestBody: return Error::bad_input("bad request body when updating items");
    case Kind::InsufficientPermissions:
      return Error::forbidden("not sufficient permissions for the item update operation");
    case Kind::InternalServerError: return Error::internal("internal server error");
    case Kind::RaceCondition: return Error::data_conflict("race condition when updating items in the same vault");
    case Kind::FileNotFound: return Error::file_not_found();
    case Kind::ItemTooBig: return Error::bad_input("item is too big");
    // A server code without a name of its own, such as 102, ends here.
    case Kind::Unrecognized: return Error::internal("unknown item patch failure");
  }
  return Error::internal("unknown item patch failure");
}

}  // namespace tev_sdk_decrypted_item_api
