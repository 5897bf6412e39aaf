/*
 * Reads the reply as one record into a default SuccessResponse; TEV_TRY returns a read error
 * before r is.
 */
#include "sdk/tev-sdk-vq-client/success_response.h"

namespace tev_sdk_vq_client {

tev::Result<SuccessResponse, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<SuccessResponse>) {
  SuccessResponse r;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"SuccessResponse"}, tev_json::field("success", r.success)));
  return r;
}

}  // namespace tev_sdk_vq_client
