// The contract version and the checksums of the calls' metadata records.
#ifndef TEV_FFI_TEV_FFI_CORE_CHECKSUM_H_
#define TEV_FFI_TEV_FFI_CORE_CHECKSUM_H_

#include <cstdint>
#include <string_view>

namespace tev_ffi_core {

inline constexpr std::uint32_t kContractVersion = 25;

// 64-bit FNV-1a.
constexpr std::uint64_t fnv1a64(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : bytes) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// The exclusive or of the four 16-bit quarters.
constexpr std::uint16_t fold16(std::uint64_t hash) {
  return static_cast<std::uint16_t>(hash ^ (hash >> 16) ^ (hash >> 32) ^ (hash >> 48));
}

// The metadata records, in the form the public header documents.
inline constexpr std::string_view kInitClientRecord =
    "namespace tev_ffi_core\nfn init_client\nasync true\narg client_config string\nreturns string\nthrows Error\n";
inline constexpr std::string_view kInvokeRecord =
    "namespace tev_ffi_core\nfn invoke\nasync true\narg invocation string\nreturns string\nthrows Error\n";
inline constexpr std::string_view kInvokeSyncRecord =
    "namespace tev_ffi_core\nfn invoke_sync\nasync false\narg invocation string\nreturns string\nthrows Error\n";
inline constexpr std::string_view kReleaseClientRecord =
    "namespace tev_ffi_core\nfn release_client\nasync false\narg client_id string\nreturns void\nthrows Error\n";
inline constexpr std::string_view kErrorRecord =
    "error Error\nvariant Error \"Any error ocurring in the SDK\"\nfield msg string\n";

constexpr std::uint16_t record_checksum(std::string_view record) { return fold16(fnv1a64(record)); }

}  // namespace tev_ffi_core

#endif  // TEV_FFI_TEV_FFI_CORE_CHECKSUM_H_
