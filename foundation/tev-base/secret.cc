#include "foundation/tev-base/secret.h"

#include <openssl/crypto.h>

#include <atomic>

namespace tev {
namespace internal {
namespace {
constinit std::atomic<WipeObserver> g_wipe_observer{nullptr};
}  // namespace

void secure_wipe(void* data, std::size_t size) {
  if (data != nullptr && size != 0) OPENSSL_cleanse(data, size);
}

void set_wipe_observer_for_testing(WipeObserver observer) { g_wipe_observer.store(observer); }

void notify_wiped(const void* data, std::size_t size) {
  if (WipeObserver observer = g_wipe_observer.load(std::memory_order_relaxed)) observer(data, size);
}
}  // namespace internal

bool SecretBytes::equals(std::span<const std::uint8_t> other) const {
  if (other.size() != bytes_.size()) return false;
  return other.empty() || CRYPTO_memcmp(other.data(), bytes_.data(), other.size()) == 0;
}

}  // namespace tev
