// Test-only: records every secret buffer released while a recorder is alive,
// as its bytes were after wiping (they should all be zero). One at a time.
#ifndef TEV_CRYPTO_TEV_CRYPTO_AES_TESTING_WIPE_RECORDER_H_
#define TEV_CRYPTO_TEV_CRYPTO_AES_TESTING_WIPE_RECORDER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/tev-base/secret.h"

namespace tev_crypto_aes::testing {

class WipeRecorder {
 public:
  WipeRecorder() {
    released().clear();
    tev::internal::set_wipe_observer_for_testing(&observe);
  }
  ~WipeRecorder() { tev::internal::set_wipe_observer_for_testing(nullptr); }
  WipeRecorder(const WipeRecorder&) = delete;
  WipeRecorder& operator=(const WipeRecorder&) = delete;

  const std::vector<std::vector<std::uint8_t>>& buffers() const { return released(); }
  // Whether a buffer of exactly `size` bytes was released, and every released buffer was zero.
  bool released_zeroed(std::size_t size) const {
    bool seen = false;
    for (const auto& b : released()) {
      for (std::uint8_t byte : b) {
        if (byte != 0) return false;
      }
      if (b.size() == size) seen = true;
    }
    return seen;
  }

 private:
  static std::vector<std::vector<std::uint8_t>>& released() {
    static std::vector<std::vector<std::uint8_t>> buffers;
    return buffers;
  }
  static void observe(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    released().emplace_back(p, p + size);
  }
};

}  // namespace tev_crypto_aes::testing

#endif  // TEV_CRYPTO_TEV_CRYPTO_AES_TESTING_WIPE_RECORDER_H_
