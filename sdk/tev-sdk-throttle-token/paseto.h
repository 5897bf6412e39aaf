// PASETO v4.public tokens (Ed25519 signatures), the signing side.
//
//   token = "v4.public." base64url(message || signature) [ "." base64url(footer) ]
//   signature = Ed25519(secret key, PAE("v4.public.", message, footer, implicit assertion))
//
// PAE ("pre-authentication encoding") writes the number of pieces and then
// each piece's length before it, all as 64-bit little-endian numbers whose top
// bit is clear, so that no two lists of pieces encode alike. The implicit
// assertion is signed but never part of the token text.
#ifndef TEV_SDK_TEV_SDK_THROTTLE_TOKEN_PASETO_H_
#define TEV_SDK_TEV_SDK_THROTTLE_TOKEN_PASETO_H_

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"

namespace tev_sdk_throttle_token::paseto {

inline constexpr std::string_view kV4PublicHeader = "v4.public.";
inline constexpr std::size_t kSecretKeyBytes = 64;  // seed || public key
inline constexpr std::size_t kSignatureBytes = 64;

std::vector<std::uint8_t> pae(std::initializer_list<std::span<const std::uint8_t>> pieces);

// A signing step that failed (a key that is no v4 public-purpose secret key,
// or the platform's signer).
struct SigningError {
  friend bool operator==(SigningError, SigningError) { return true; }
};

// The 64-byte secret key of an Ed25519 seed: the seed, then its public key.
[[nodiscard]] tev::Result<tev::SecretBytes, SigningError> secret_key_from_seed(std::span<const std::uint8_t> seed);

// Signs a v4.public token. `secret_key` must be 64 bytes whose second half is
// the public key of the first (else SigningError).
[[nodiscard]] tev::Result<std::string, SigningError> sign_v4_public(std::span<const std::uint8_t> secret_key,
                                                                   std::string_view message, std::string_view footer,
                                                                   std::string_view implicit_assertion);

}  // namespace tev_sdk_throttle_token::paseto

#endif  // TEV_SDK_TEV_SDK_THROTTLE_TOKEN_PASETO_H_
