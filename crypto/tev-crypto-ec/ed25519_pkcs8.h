// The two byte forms of an Ed25519 PKCS#8 private key (version 2, with the
// public key) and the readers that accept both.
//
//   83 bytes: the public key as an implicit [1] BIT STRING (81 21 00 <32>),
//             as RFC 5958 / RFC 8410 define it;
//   85 bytes: the public key as a BIT STRING inside a constructed [1]
//             (A1 23 03 21 00 <32>), the form the primitives' import reads.
//
// The conversions check only the shape (length, the length byte, the
// algorithm identifier and the public-key header) and copy everything else;
// the PKCS#8 reading that follows judges the rest.
#ifndef TEV_CRYPTO_TEV_CRYPTO_EC_ED25519_PKCS8_H_
#define TEV_CRYPTO_TEV_CRYPTO_EC_ED25519_PKCS8_H_

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "crypto/tev-primitives/ed25519.h"
#include "crypto/tev-primitives/error.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-log/loggable.h"

namespace tev_crypto_ec {

inline constexpr std::size_t kPatchedPkcs8Len = 83;
inline constexpr std::size_t kPrimitivesPkcs8Len = 85;

// 83-byte form to 85-byte form; none when the input does not have the 83-byte shape.
std::optional<std::array<std::uint8_t, kPrimitivesPkcs8Len>> less_safe_patched_ed25519_pkcs8_to_primitives(
    std::span<const std::uint8_t> bytes);
// 85-byte form to 83-byte form; none when the input does not have the 85-byte shape.
std::optional<std::array<std::uint8_t, kPatchedPkcs8Len>> less_safe_primitives_ed25519_pkcs8_to_patched(
    std::span<const std::uint8_t> bytes);

// The primitives' import of the document as given, else of its 85-byte
// conversion; the error is that of the second reading.
[[nodiscard]] tev::Result<tev_primitives::ed25519::Ed25519KeyPair, tev_primitives::KeyRejected>
ed25519_from_patched_pkcs8(std::span<const std::uint8_t> bytes);

// The failure of the standard PKCS#8 reader.
enum class Pkcs8Error : std::uint8_t {
  Der,                 // not a DER PrivateKeyInfo / OneAsymmetricKey
  UnsupportedVersion,  // a version other than 0 and 1
};
// "Der", "UnsupportedVersion".
tev_log::FmtResult log_format(tev_log::Formatter& f, Pkcs8Error e);

// A PrivateKeyInfo (RFC 5958) read by the standard reader: views into the
// document. The public key is the implicit [1] BIT STRING (after its
// unused-bits byte); a constructed [1] is a DER error.
struct PrivateKeyInfo {
  std::uint8_t version = 0;
  std::span<const std::uint8_t> algorithm;  // content of the AlgorithmIdentifier SEQUENCE
  std::span<const std::uint8_t> private_key;
  std::optional<std::span<const std::uint8_t>> public_key;
};

// Reads one whole PKCS#8 document with the own DER reader.
[[nodiscard]] tev::Result<PrivateKeyInfo, Pkcs8Error> read_private_key_info(std::span<const std::uint8_t> der);

// The DER bytes of a PrivateKeyInfo that the standard reader accepted, wiped on release.
class PrivateKeyDocument {
 public:
  [[nodiscard]] static tev::Result<PrivateKeyDocument, Pkcs8Error> from_private_key_info(
      const PrivateKeyInfo& info, std::span<const std::uint8_t> der);
  std::span<const std::uint8_t> as_bytes() const { return der_.span(); }

 private:
  explicit PrivateKeyDocument(tev::SecretBytes der) : der_(std::move(der)) {}
  tev::SecretBytes der_;
};

// Any type built from a PrivateKeyInfo: T::from_private_key_info(info, der).
template <class T>
concept DecodePrivateKeyFromPrimitivesPkcs8 = requires(const PrivateKeyInfo& info, std::span<const std::uint8_t> der) {
  { T::from_private_key_info(info, der) } -> std::same_as<tev::Result<T, Pkcs8Error>>;
};

// Reads `bytes` with the standard reader and builds T; when that fails with a
// DER error and `bytes` has the 85-byte Ed25519 shape, reads its 83-byte
// conversion instead.
template <DecodePrivateKeyFromPrimitivesPkcs8 T>
tev::Result<T, Pkcs8Error> from_primitives_pkcs8(std::span<const std::uint8_t> bytes) {
  auto read = [](std::span<const std::uint8_t> der) -> tev::Result<T, Pkcs8Error> {
    TEV_ASSIGN_OR_RETURN(PrivateKeyInfo info, read_private_key_info(der));
    return T::from_private_key_info(info, der);
  };
  tev::Result<T, Pkcs8Error> first = read(bytes);
  if (first.has_value() || first.error() != Pkcs8Error::Der) return first;
  auto patched = less_safe_primitives_ed25519_pkcs8_to_patched(bytes);
  if (!patched.has_value()) return first;
  tev::Result<T, Pkcs8Error> second = read(std::span<const std::uint8_t>(*patched));
  tev::internal::secure_wipe(patched->data(), patched->size());
  return second;
}

}  // namespace tev_crypto_ec

#endif  // TEV_CRYPTO_TEV_CRYPTO_EC_ED25519_PKCS8_H_
