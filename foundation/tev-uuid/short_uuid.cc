#include "foundation/tev-uuid/short_uuid.h"

#include <array>

#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-uuid/random_source.h"

namespace tev_uuid {

tev::Result<std::string, RandomError> short_uuid() {
  std::array<std::uint8_t, kShortUuidBytes> bytes{};
  if (!random_fill(bytes)) return tev::Err(RandomError{});
  std::string text = tev_encoding::base32(bytes);
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace tev_uuid
