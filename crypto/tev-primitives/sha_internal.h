// Byte-order helpers and round constants shared by the SHA block functions.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_SHA_INTERNAL_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_SHA_INTERNAL_H_

#include <bit>
#include <cstdint>
#include <cstring>

namespace tev_primitives::digest::sha_internal {

// Swapping twice restores the value, so this one function serves both loading and storing.
inline std::uint32_t to_be32(std::uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap32(v);
  return v;
}
inline std::uint64_t to_be64(std::uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(v);
  return v;
}
inline std::uint32_t load_be32(const std::uint8_t* p) {
  // Copying through memcpy allows p to be unaligned. The bytes 01 02 03 04 give 0x01020304 on
  // either byte order.
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return to_be32(v);
}
inline std::uint64_t load_be64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return to_be64(v);
}
inline void store_be32(std::uint8_t* p, std::uint32_t v) {
  v = to_be32(v);
  std::memcpy(p, &v, 4);
}
inline void store_be64(std::uint8_t* p, std::uint64_t v) {
  v = to_be64(v);
  std::memcpy(p, &v, 8);
}
// n must be from 1 to 31: with n = 0 the left shift would be by 32, which is undefined.
inline constexpr std::uint32_t rotr32(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
// Likewise, n must be from 1 to 63.
inline constexpr std::uint64_t rotr64(std::uint64_t x, int n) { return (x >> n) | (x << (64 - n)); }

// FIPS 180-4 section 4.2.2 and 4.2.3.
extern const std::uint32_t K256[64];
extern const std::uint64_t K512[80];

}  // namespace tev_primitives::digest::sha_internal

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_SHA_INTERNAL_H_
