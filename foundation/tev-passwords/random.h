// The random source of the password generators.
//
// Production code draws from the operating system (getrandom) on every call;
// there is no generator, seed or pool of our own. Tests pass their own
// RandomSource to get reproducible draws.
#ifndef TEV_FOUNDATION_TEV_PASSWORDS_RANDOM_H_
#define TEV_FOUNDATION_TEV_PASSWORDS_RANDOM_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tev_passwords::random {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Fills all of `out`; false when randomness is not available.
  [[nodiscard]] virtual bool fill(std::span<std::uint8_t> out) = 0;
};

// The operating system's secure generator; safe to use from any thread.
RandomSource& os_random_source();

// Reads a source in blocks, so that drawing many values costs few calls to
// it; the bytes are consumed strictly in order, and wiped when the reader
// ends. One reader belongs to one generation call (not shared).
class DrawReader {
 public:
  explicit DrawReader(RandomSource& source) : source_(source) {}
  ~DrawReader();
  DrawReader(const DrawReader&) = delete;
  DrawReader& operator=(const DrawReader&) = delete;

  // Announces about how many values will be drawn next, so that one block
  // covers them (at most kBlockSize bytes).
  void expect(std::size_t draws) { expected_ = draws; }

  // A uniformly distributed value in [0, n), by masked rejection sampling:
  // four bytes are read little-endian, masked to the bits of n - 1 and drawn
  // again while above n - 1. n < 2 and a failed source give nullopt.
  [[nodiscard]] std::optional<std::uint32_t> u32_n(std::uint32_t n);

  static constexpr std::size_t kBlockSize = 512;

 private:
  [[nodiscard]] bool next_u32(std::uint32_t& out);

  RandomSource& source_;
  std::uint8_t block_[kBlockSize];  // only [0, filled_) was ever written
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::size_t filled_ = 0;
  std::size_t expected_ = 1;
};

}  // namespace tev_passwords::random

#endif  // TEV_FOUNDATION_TEV_PASSWORDS_RANDOM_H_
