// Test-only random sources: while one of these guards is alive, every random
// draw of the process (tev_random, nonces, new short ids) is served by it.
// One guard at a time; not for tests that draw from several threads.
#ifndef TEV_CRYPTO_TEV_RANDOM_TESTING_SCRIPTED_SOURCE_H_
#define TEV_CRYPTO_TEV_RANDOM_TESTING_SCRIPTED_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/tev-uuid/random_source.h"

namespace tev_random::testing {

namespace internal {
inline std::vector<std::uint8_t> g_script;
inline std::size_t g_position = 0;
inline bool script_fill(std::span<std::uint8_t> out) {
  if (g_script.size() - g_position < out.size()) return false;
  for (std::uint8_t& b : out) b = g_script[g_position++];
  return true;
}
inline bool failing_fill(std::span<std::uint8_t>) { return false; }
}  // namespace internal

// Hands out the given bytes in order; a draw that needs more than is left fails.
class ScopedScriptedSource {
 public:
  explicit ScopedScriptedSource(std::vector<std::uint8_t> script) {
    internal::g_script = std::move(script);
    internal::g_position = 0;
    previous_ = tev_uuid::set_random_fill_for_testing(&internal::script_fill);
  }
  ~ScopedScriptedSource() { tev_uuid::set_random_fill_for_testing(previous_); }
  ScopedScriptedSource(const ScopedScriptedSource&) = delete;
  ScopedScriptedSource& operator=(const ScopedScriptedSource&) = delete;
  std::size_t consumed() const { return internal::g_position; }

 private:
  tev_uuid::RandomFill previous_;
};

// Every draw fails.
class ScopedFailingSource {
 public:
  ScopedFailingSource() { previous_ = tev_uuid::set_random_fill_for_testing(&internal::failing_fill); }
  ~ScopedFailingSource() { tev_uuid::set_random_fill_for_testing(previous_); }
  ScopedFailingSource(const ScopedFailingSource&) = delete;
  ScopedFailingSource& operator=(const ScopedFailingSource&) = delete;

 private:
  tev_uuid::RandomFill previous_;
};

// Little-endian bytes of 32-bit values, for scripts of random_u32_n draws.
inline std::vector<std::uint8_t> u32_script(std::initializer_list<std::uint32_t> values) {
  std::vector<std::uint8_t> out;
  for (std::uint32_t v : values) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  return out;
}

}  // namespace tev_random::testing

#endif  // TEV_CRYPTO_TEV_RANDOM_TESTING_SCRIPTED_SOURCE_H_
