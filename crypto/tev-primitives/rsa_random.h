// The random source of RSA encryption.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_RSA_RANDOM_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_RSA_RANDOM_H_

#include <cstdint>
#include <span>

#include "crypto/tev-primitives/error.h"
#include "foundation/tev-base/result.h"

namespace tev_primitives::rand {

class SecureRandom {
 public:
  [[nodiscard]] virtual tev::Result<void, Unspecified> fill(std::span<std::uint8_t> dest) const = 0;

 protected:
  ~SecureRandom() = default;
};

// The operating system's secure random generator (getrandom). Filling an
// empty buffer succeeds without asking the system.
class SystemRandom final : public SecureRandom {
 public:
  [[nodiscard]] tev::Result<void, Unspecified> fill(std::span<std::uint8_t> dest) const override;
};

}  // namespace tev_primitives::rand

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_RSA_RANDOM_H_
