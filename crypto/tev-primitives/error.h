// The two failure values of the primitives module.
//
// Unspecified: an opaque failure of an operation on values (arithmetic,
// encryption, decryption, raw RSA); it carries nothing, so no caller can tell
// one failure from another.
// KeyRejected: key material was refused; it carries one reason out of a fixed
// list and nothing else (no offsets, lengths or values of the material).
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_ERROR_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_ERROR_H_

#include <cstdint>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-log/loggable.h"

namespace tev_primitives {

struct [[nodiscard]] Unspecified {
  friend bool operator==(const Unspecified&, const Unspecified&) { return true; }
};

// Display and debug form: "Unspecified".
tev_log::FmtResult log_format(tev_log::Formatter& f, const Unspecified& e);
tev_log::FmtResult log_debug(tev_log::Formatter& f, const Unspecified& e);

class [[nodiscard]] KeyRejected {
 public:
  enum class Reason : std::uint8_t {
    kInvalidComponent,
    kInvalidEncoding,
    kInconsistentComponents,
    kPrivateModulusLenNotMultipleOf512Bits,
    kPublicKeyIsMissing,
    kTooLarge,
    kTooSmall,
    kUnexpectedError,
    kVersionNotSupported,
    kWrongAlgorithm,
  };

  constexpr explicit KeyRejected(Reason reason) : reason_(reason) {}

  static constexpr KeyRejected invalid_component() { return KeyRejected(Reason::kInvalidComponent); }
  static constexpr KeyRejected invalid_encoding() { return KeyRejected(Reason::kInvalidEncoding); }
  static constexpr KeyRejected inconsistent_components() {
    return KeyRejected(Reason::kInconsistentComponents);
  }
  static constexpr KeyRejected private_modulus_len_not_multiple_of_512_bits() {
    return KeyRejected(Reason::kPrivateModulusLenNotMultipleOf512Bits);
  }
  static constexpr KeyRejected public_key_is_missing() { return KeyRejected(Reason::kPublicKeyIsMissing); }
  static constexpr KeyRejected too_large() { return KeyRejected(Reason::kTooLarge); }
  static constexpr KeyRejected too_small() { return KeyRejected(Reason::kTooSmall); }
  static constexpr KeyRejected unexpected_error() { return KeyRejected(Reason::kUnexpectedError); }
  static constexpr KeyRejected version_not_supported() { return KeyRejected(Reason::kVersionNotSupported); }
  static constexpr KeyRejected wrong_algorithm() { return KeyRejected(Reason::kWrongAlgorithm); }

  constexpr Reason reason() const { return reason_; }
  // The reason text, e.g. "TooSmall".
  std::string_view description() const;

  friend constexpr bool operator==(const KeyRejected& a, const KeyRejected& b) {
    return a.reason_ == b.reason_;
  }

 private:
  Reason reason_;
};

// Display form: the reason text alone ("TooSmall").
tev_log::FmtResult log_format(tev_log::Formatter& f, const KeyRejected& e);
// Debug form: KeyRejected("TooSmall").
tev_log::FmtResult log_debug(tev_log::Formatter& f, const KeyRejected& e);

}  // namespace tev_primitives

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_ERROR_H_
