// Byte and text forms of the exchange's numbers.
//
//   padded   exactly N's byte length, leading zero bytes kept (Group::pad)
//   trimmed  without leading zero bytes; empty for 0 (trim_leading_zeros)
//   server   lower-case hexadecimal without leading "0" digits, "0" for 0;
//            possibly of odd length (to_server_hex)
#ifndef TEV_CRYPTO_TEV_SRP_NUMBERS_H_
#define TEV_CRYPTO_TEV_SRP_NUMBERS_H_

#include <cstdint>
#include <span>
#include <string>

#include "foundation/tev-base/secret.h"

namespace tev_srp {

// `bytes` without its leading zero bytes (a view into `bytes`).
std::span<const std::uint8_t> trim_leading_zeros(std::span<const std::uint8_t> bytes);

// The server hex text of a big-endian number (any padding).
std::string to_server_hex(std::span<const std::uint8_t> be);
// The same into a wiping buffer, for secret numbers.
tev::SecretString to_server_hex_secret(std::span<const std::uint8_t> be);

// `be` (at most 512 bytes; callers never pass more) left-padded with zeros to
// 512 bytes.
tev::SecretBytes less_safe_with_padded_bytes(std::span<const std::uint8_t> be);

}  // namespace tev_srp

#endif  // TEV_CRYPTO_TEV_SRP_NUMBERS_H_
