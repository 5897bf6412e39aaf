// The built-in public web root certificates, in DER form.
#ifndef TEV_FOUNDATION_TEV_TLS_BUILTIN_ROOTS_H_
#define TEV_FOUNDATION_TEV_TLS_BUILTIN_ROOTS_H_

#include <cstdint>
#include <span>

namespace tev_tls {

// Generated from Debian's ca-certificates by scripts/gen-builtin-roots.
std::span<const std::span<const std::uint8_t>> builtin_root_certificates();

}  // namespace tev_tls

#endif  // TEV_FOUNDATION_TEV_TLS_BUILTIN_ROOTS_H_
