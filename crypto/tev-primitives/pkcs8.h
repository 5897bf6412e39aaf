// Unwrapping of PKCS#8 PrivateKeyInfo documents (version 1, and version 2
// with its public key), for RSA and Ed25519 key loading.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_PKCS8_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_PKCS8_H_

#include <cstdint>
#include <optional>
#include <span>

#include "crypto/tev-primitives/der.h"
#include "crypto/tev-primitives/error.h"
#include "foundation/tev-base/result.h"

namespace tev_primitives::pkcs8 {

// Which version fields are accepted: 0 (PKCS#8 version 1), 1 (version 2).
enum class Version { V1Only, V1OrV2, V2Only };

// Content bytes of the expected AlgorithmIdentifier SEQUENCE.
inline constexpr std::uint8_t RSA_ENCRYPTION_ALG_ID[] = {0x06, 0x09, 0x2A, 0x86, 0x48, 0x86, 0xF7,
                                                         0x0D, 0x01, 0x01, 0x01, 0x05, 0x00};
inline constexpr std::uint8_t ED25519_ALG_ID[] = {0x06, 0x03, 0x2B, 0x65, 0x70};

// Views into the document.
struct UnwrappedKey {
  io::Bytes private_key;                // content of the privateKey OCTET STRING
  std::optional<io::Bytes> public_key;  // BIT STRING content after the unused-bits byte
};

// Reads the content of a PrivateKeyInfo SEQUENCE (the reader is positioned
// inside it). The enclosing reader must check that nothing follows.
tev::Result<UnwrappedKey, KeyRejected> unwrap_key_content(io::Bytes alg_id, Version version,
                                                          io::Reader& reader);

// Reads a whole PKCS#8 document: one SEQUENCE spanning all of `input`.
tev::Result<UnwrappedKey, KeyRejected> unwrap_key(io::Bytes alg_id, Version version, io::Bytes input);

}  // namespace tev_primitives::pkcs8

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_PKCS8_H_
