#include "foundation/tev-passwords/random.h"

#include <algorithm>

#include "foundation/tev-base/secret.h"
#include "foundation/tev-uuid/random_source.h"

namespace tev_passwords::random {

namespace {

// The process's one random source (tests of other components may script it).
class OsRandomSource final : public RandomSource {
 public:
  bool fill(std::span<std::uint8_t> out) override { return tev_uuid::random_fill(out); }
};

std::uint32_t mask_for(std::uint32_t max) {
  std::uint32_t mask = max;
  mask |= mask >> 1;
  mask |= mask >> 2;
  mask |= mask >> 4;
  mask |= mask >> 8;
  mask |= mask >> 16;
  return mask;
}

std::uint32_t read_le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

RandomSource& os_random_source() {
  static OsRandomSource source;
  return source;
}

DrawReader::~DrawReader() { tev::internal::secure_wipe(block_, filled_); }

bool DrawReader::next_u32(std::uint32_t& out) {
  if (end_ - pos_ < 4) {
    // Ask for what the announced draws need (plus room for rejections),
    // rounded to whole values.
    const std::size_t want = std::clamp<std::size_t>(expected_ * 5 + 4, 4, kBlockSize / 4) * 4;
    filled_ = std::max(filled_, want);  // wiped at the end even when the fill fails halfway
    if (!source_.fill(std::span<std::uint8_t>(block_, want))) return false;
    pos_ = 0;
    end_ = want;
  }
  out = read_le32(block_ + pos_);
  pos_ += 4;
  return true;
}

std::optional<std::uint32_t> DrawReader::u32_n(std::uint32_t n) {
  if (n < 2) return std::nullopt;
  const std::uint32_t max = n - 1;
  const std::uint32_t mask = mask_for(max);
  for (;;) {
    std::uint32_t value = 0;
    if (!next_u32(value)) return std::nullopt;
    value &= mask;
    if (value <= max) {
      if (expected_ > 1) --expected_;
      return value;
    }
  }
}

}  // namespace tev_passwords::random
