// Test-only: records which secret buffers were released all-zero, through
// the wipe observer of tev::SecretBytes / tev::SecretString. One recorder at
// a time; not for tests that release secrets on several threads.
#ifndef TEV_CRYPTO_TEV_CRYPTO_RSA_TESTING_WIPE_RECORDER_H_
#define TEV_CRYPTO_TEV_CRYPTO_RSA_TESTING_WIPE_RECORDER_H_

#include <algorithm>
#include <cstdint>
#include <set>

#include "foundation/tev-base/secret.h"

namespace tev_crypto_rsa::testing {

class ScopedWipeRecorder {
 public:
  ScopedWipeRecorder() {
    current() = this;
    tev::internal::set_wipe_observer_for_testing(&observe);
  }
  ~ScopedWipeRecorder() { stop(); }
  ScopedWipeRecorder(const ScopedWipeRecorder&) = delete;
  ScopedWipeRecorder& operator=(const ScopedWipeRecorder&) = delete;

  void stop() {
    if (current() != this) return;
    tev::internal::set_wipe_observer_for_testing(nullptr);
    current() = nullptr;
  }
  // True when the buffer at `data` was released with every byte zero.
  bool wiped(const void* data) const { return zeroed_.count(data) == 1; }
  // The capacity of the largest buffer released all-zero.
  std::size_t largest() const { return largest_; }

 private:
  static ScopedWipeRecorder*& current() {
    static ScopedWipeRecorder* recorder = nullptr;
    return recorder;
  }
  static void observe(const void* data, std::size_t size) {
    ScopedWipeRecorder* self = current();
    const auto* b = static_cast<const std::uint8_t*>(data);
    if (self == nullptr || !std::all_of(b, b + size, [](std::uint8_t x) { return x == 0; })) return;
    self->zeroed_.insert(data);
    self->largest_ = std::max(self->largest_, size);
  }

  std::set<const void*> zeroed_;
  std::size_t largest_ = 0;
};

}  // namespace tev_crypto_rsa::testing

#endif  // TEV_CRYPTO_TEV_CRYPTO_RSA_TESTING_WIPE_RECORDER_H_
