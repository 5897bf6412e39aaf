// The size and exponent limits an RSA key must meet.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_RSA_BOUNDS_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_RSA_BOUNDS_H_

#include <cstddef>
#include <cstdint>

namespace tev_primitives::rsa {

// The smallest modulus any bounds may allow.
inline constexpr std::size_t MIN_BITS = 1024;

class Bounds {
 public:
  virtual std::size_t n_min_bits() const = 0;
  virtual std::size_t n_max_bits() const = 0;
  virtual std::uint64_t e_min_value() const = 0;

 protected:
  ~Bounds() = default;
};

}  // namespace tev_primitives::rsa

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_RSA_BOUNDS_H_
