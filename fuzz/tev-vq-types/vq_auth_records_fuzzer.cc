// Arbitrary bytes as the sign-in lookup reply and its key-derivation record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vq/tev-vq-types/auth.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto r = tev_json::from_text<tev_vq_types::auth::AuthResponse>(text);
  // A session id that reads has at least 24 characters.
  if (r && r->session_id && r->session_id->text().size() < 24) __builtin_trap();
  (void)tev_json::from_text<tev_vq_types::auth::AuthUserAuthResponse>(text);
  return 0;
}
