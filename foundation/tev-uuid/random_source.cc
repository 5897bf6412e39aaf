#include "foundation/tev-uuid/random_source.h"

#include <sys/random.h>

#include <atomic>
#include <cerrno>

namespace tev_uuid {
namespace {
std::atomic<RandomFill> g_source{nullptr};
}  // namespace

bool os_random_fill(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    // Large requests may be answered in parts; a signal may interrupt the wait
    // for the generator to be seeded. Neither is a failure of the source.
    const ssize_t n = getrandom(out.data() + done, out.size() - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool random_fill(std::span<std::uint8_t> out) {
  const RandomFill source = g_source.load(std::memory_order_acquire);
  return source ? source(out) : os_random_fill(out);
}

RandomFill set_random_fill_for_testing(RandomFill fill) {
  return g_source.exchange(fill, std::memory_order_acq_rel);
}

}  // namespace tev_uuid
