// The secret Base32 reader: never crashes, and a text it accepts gives five
// bits per alphabet character, rounded down to whole bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/tev-totp/base32.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto decoded = tev_totp::base32::decode(text);
  if (!decoded) return 0;
  std::size_t symbols = 0;
  for (const char c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '2' && c <= '7')) ++symbols;
  if (decoded->size() != symbols * 5 / 8) std::abort();
  return 0;
}
