/*
 * Fills a buffer with system random bytes, asking again until it is full.
 */
#include "crypto/tev-primitives/rsa_random.h"

#include <sys/random.h>

#include <cerrno>

namespace tev_primitives::rand {

tev::Result<void, Unspecified> SystemRandom::fill(std::span<std::uint8_t> dest) const {
  std::size_t done = 0;
  while (done < dest.size()) {
    const ssize_t got = getrandom(dest.data() + done, dest.size() - done, 0);
    if (got < 0) {
      // A signal interrupted the call before it delivered anything, so done still stands.
      if (errno == EINTR) continue;
      return tev::Err(Unspecified{});
    }
    done += static_cast<std::size_t>(got);
  }
  return {};
}

}  // namespace tev_primitives::rand
