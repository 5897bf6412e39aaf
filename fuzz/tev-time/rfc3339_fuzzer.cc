// Fuzzes the RFC 3339 reader: whatever it accepts must write back to a text
// that reads as the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/tev-time/rfc3339.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = tev_time::Rfc3339Timestamp::parse(text);
  if (!parsed.has_value()) {
    (void)parsed.error().message();
    return 0;
  }
  const std::string written = parsed.value().to_string();
  auto again = tev_time::Rfc3339Timestamp::parse(written);
  if (!again.has_value() || !(again.value() == parsed.value()) || again.value().to_string() != written) std::abort();
  return 0;
}
