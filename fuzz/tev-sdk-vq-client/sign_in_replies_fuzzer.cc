// Arbitrary bytes as the replies of the SRP sign-in steps.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sdk/tev-sdk-vq-client/routes/auth.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace auth = tev_sdk_vq_client::routes::auth;
  // The three readers share this one view of the input and their results are dropped: a refused
  // text is a normal outcome, so the target asserts nothing about it.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)tev_json::from_text<auth::PostAuthResponse>(text);
  (void)tev_json::from_text<auth::ConfirmKeyResponse>(text);
  (void)tev_json::from_text<auth::CompleteAuthResponse>(text);
  return 0;
}
