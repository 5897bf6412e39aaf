// Random sources for tests: a seeded one (reproducible draws), a scripted
// one (given bytes, then failure) and one that always fails.
#ifndef TEV_FOUNDATION_TEV_PASSWORDS_TESTING_TEST_SOURCES_H_
#define TEV_FOUNDATION_TEV_PASSWORDS_TESTING_TEST_SOURCES_H_

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <span>

#include "foundation/tev-passwords/random.h"

namespace tev_passwords::testing {

// splitmix64: a fixed seed gives the same bytes on every run and machine.
class SeededSource final : public random::RandomSource {
 public:
  explicit SeededSource(std::uint64_t seed) : state_(seed) {}
  bool fill(std::span<std::uint8_t> out) override {
    for (auto& b : out) {
      if (left_ == 0) {
        state_ += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        word_ = z ^ (z >> 31);
        left_ = 8;
      }
      b = static_cast<std::uint8_t>(word_);
      word_ >>= 8;
      --left_;
    }
    return true;
  }

 private:
  std::uint64_t state_;
  std::uint64_t word_ = 0;
  int left_ = 0;
};

// Gives the listed 32-bit values (little-endian), then fails.
class ScriptedSource final : public random::RandomSource {
 public:
  ScriptedSource(std::initializer_list<std::uint32_t> values) {
    for (const std::uint32_t v : values)
      for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  bool fill(std::span<std::uint8_t> out) override {
    // Serves what it has; a request beyond it fails only when nothing is left
    // to give (the reader asks for blocks larger than it will use).
    if (bytes_.empty()) return false;
    for (auto& b : out) {
      if (bytes_.empty()) {
        b = 0xFF;
        exhausted_ = true;
        continue;
      }
      b = bytes_.front();
      bytes_.pop_front();
    }
    return true;
  }
  bool exhausted() const { return exhausted_; }

 private:
  std::deque<std::uint8_t> bytes_;
  bool exhausted_ = false;
};

class FailingSource final : public random::RandomSource {
 public:
  bool fill(std::span<std::uint8_t>) override { return false; }
};

}  // namespace tev_passwords::testing

#endif  // TEV_FOUNDATION_TEV_PASSWORDS_TESTING_TEST_SOURCES_H_
