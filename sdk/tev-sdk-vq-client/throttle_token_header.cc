#include "sdk/tev-sdk-vq-client/throttle_token_header.h"

namespace tev_sdk_vq_client {

tev::Result<void, Error> insert_throttle_token_header(HeaderMap& headers, ThrottleTokenProvider* source) {
  if (source == nullptr) return {};
  tev::Result<std::string, std::string> token = source->current_token();
  if (!token.has_value()) return tev::Err(Error::throttle_token(std::move(token).error()));
  headers.insert_or_assign(std::string(kThrottlingTokenHeader), std::move(token).value());
  return {};
}

}  // namespace tev_sdk_vq_client
