// GCM nonces. An encryption nonce is 12 fresh bytes from the operating system,
// made for exactly one encryption; there is no way to build one from given
// bytes. A decryption nonce is what a stored value carries: 12 bytes
// (standard) or 16 bytes (legacy values); any other length is refused.
#ifndef TEV_CRYPTO_TEV_CRYPTO_NONCE_NONCE_H_
#define TEV_CRYPTO_TEV_CRYPTO_NONCE_NONCE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

#include "foundation/tev-base/result.h"
#include "foundation/tev-log/loggable.h"

namespace tev_crypto_nonce {

inline constexpr std::size_t kStandardNonceSize = 12;
inline constexpr std::size_t kLegacyNonceSize = 16;

class [[nodiscard]] NonceError {
 public:
  enum class Kind : std::uint8_t { BadLength, Rng };
  static NonceError bad_length(std::size_t length) { return NonceError(Kind::BadLength, length); }
  static NonceError rng() { return NonceError(Kind::Rng, 0); }
  Kind kind() const { return kind_; }
  // The refused length of BadLength.
  std::size_t length() const { return length_; }
  friend bool operator==(const NonceError&, const NonceError&) = default;

 private:
  NonceError(Kind kind, std::size_t length) : kind_(kind), length_(length) {}
  Kind kind_;
  std::size_t length_;
};

// "GcmBadNonceLen(<length>)" or "RngError"; the debug form is the same.
tev_log::FmtResult log_format(tev_log::Formatter& f, const NonceError& e);
inline tev_log::FmtResult log_debug(tev_log::Formatter& f, const NonceError& e) { return log_format(f, e); }

class UniqueEncryptionNonce {
 public:
  // 12 fresh random bytes; NonceError::Rng when the source fails.
  [[nodiscard]] static tev::Result<UniqueEncryptionNonce, NonceError> create();
  std::span<const std::uint8_t, kStandardNonceSize> bytes() const { return bytes_; }

 private:
  UniqueEncryptionNonce() = default;
  std::array<std::uint8_t, kStandardNonceSize> bytes_{};
};

class DecryptionNonce {
 public:
  // 12 bytes: standard; 16 bytes: legacy; otherwise BadLength with the length.
  [[nodiscard]] static tev::Result<DecryptionNonce, NonceError> try_from(std::span<const std::uint8_t> bytes);
  // The nonce an encryption used.
  static DecryptionNonce from(const UniqueEncryptionNonce& nonce);

  bool is_legacy() const { return std::holds_alternative<Legacy>(bytes_); }
  std::span<const std::uint8_t> bytes() const;

  friend bool operator==(const DecryptionNonce&, const DecryptionNonce&) = default;

 private:
  using Standard = std::array<std::uint8_t, kStandardNonceSize>;
  using Legacy = std::array<std::uint8_t, kLegacyNonceSize>;
  explicit DecryptionNonce(std::variant<Standard, Legacy> bytes) : bytes_(bytes) {}
  std::variant<Standard, Legacy> bytes_;
};

}  // namespace tev_crypto_nonce

#endif  // TEV_CRYPTO_TEV_CRYPTO_NONCE_NONCE_H_
