// Arbitrary bytes as a service-account token, as the Base64 part of one and
// as the credentials' JSON. Whatever Base64 decodes encodes back to the same
// text (the decoder is strict: one text per byte string).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/tev-encoding/encoding.h"
#include "sdk/tev-sdk-service-account/parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)tev_sdk_service_account::parse(text);
  (void)tev_sdk_service_account::parse("tvs_" + std::string(text));
  auto decoded = tev_sdk_service_account::decode_strict_base64(text);
  if (decoded && tev_encoding::base64(decoded->span()) != text) __builtin_trap();
  (void)tev_json::from_text<tev_sdk_service_account::ServiceAccountCredentials>(text);
  return 0;
}
