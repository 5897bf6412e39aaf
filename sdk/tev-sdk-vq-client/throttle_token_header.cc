/*
 * Asks the source for its token first and touches the header map last, so both early exits, no
 * source and a failed one, leave the map alone.
 */
#include "sdk/tev-sdk-vq-client/throttle_token_header.h"

namespace tev_sdk_vq_client {

tev::Result<void, Error> insert_throttle_token_header(HeaderMap& headers, ThrottleTokenSource* source) {
  if (source == nullptr) return {};
  tev::Result<std::string, tev_sdk_throttle_token::ThrottleTokenError> token = source->get();
  if (!token.has_value()) return tev::Err(Error::throttle_token(tev_log::to_log_string(token.error())));
  headers.insert_or_assign(std::string(kThrottlingTokenHeader), std::move(token).value());
  return {};
}

}  // namespace tev_sdk_vq_client
