// SuccessResponse: the server's reply to requests that return nothing else,
// {"success": 1}. "success" is required and may not repeat; other keys are
// skipped; the array form [1] reads too.
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_SUCCESS_RESPONSE_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_SUCCESS_RESPONSE_H_

#include <cstdint>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"

namespace tev_sdk_vq_client {

struct SuccessResponse {
  std::int32_t success = 0;
  friend bool operator==(const SuccessResponse&, const SuccessResponse&) = default;
};

tev::Result<SuccessResponse, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<SuccessResponse>);

}  // namespace tev_sdk_vq_client

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_SUCCESS_RESPONSE_H_
