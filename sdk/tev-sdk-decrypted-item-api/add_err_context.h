// add_err_context: wraps a failed result's error as Internal "<context>: <its
// text>". The wrapped kind is lost on purpose: callers use it where the
// failure is a step of a larger operation, not something the host acts on.
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_ADD_ERR_CONTEXT_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_ADD_ERR_CONTEXT_H_

#include <string_view>
#include <utility>

#include "foundation/tev-base/result.h"
#include "sdk/tev-sdk-decrypted-item-api/error.h"

namespace tev_sdk_decrypted_item_api::unlocker {

template <class T>
tev::Result<T, Error> add_err_context(tev::Result<T, Error> result, std::string_view context) {
  return std::move(result).transform_error([context](Error&& e) { return Error::internal_error(context, e); });
}

}  // namespace tev_sdk_decrypted_item_api::unlocker

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_ADD_ERR_CONTEXT_H_
