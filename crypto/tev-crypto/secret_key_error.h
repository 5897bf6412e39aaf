// SecretKeyError: why a text is not an account secret key. The texts never
// include the payload and are shown in full even while logs are redacted.
//   BadLength(n):   "secret key was the wrong length"   (n: the filtered length)
//   BadVersion(v):  "unrecognized secret key version"   (v: the version found)
#ifndef TEV_CRYPTO_TEV_CRYPTO_SECRET_KEY_ERROR_H_
#define TEV_CRYPTO_TEV_CRYPTO_SECRET_KEY_ERROR_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/tev-log/loggable.h"

namespace tev_crypto {

class [[nodiscard]] SecretKeyError {
 public:
  enum class Kind : std::uint8_t { BadLength, BadVersion };
  static SecretKeyError bad_length(std::size_t n) { return SecretKeyError(Kind::BadLength, n, {}); }
  static SecretKeyError bad_version(std::string found) { return SecretKeyError(Kind::BadVersion, 0, std::move(found)); }

  Kind kind() const { return kind_; }
  std::size_t length() const { return length_; }
  const std::string& version() const { return version_; }
  // The fixed text of the kind.
  std::string_view text() const;

  friend bool operator==(const SecretKeyError&, const SecretKeyError&) = default;

 private:
  SecretKeyError(Kind kind, std::size_t length, std::string version)
      : kind_(kind), length_(length), version_(std::move(version)) {}
  Kind kind_;
  std::size_t length_;
  std::string version_;
};

inline tev_log::FmtResult log_format(tev_log::Formatter& f, const SecretKeyError& e) { return f.write_str(e.text()); }
// Debug form: BadLength(33), BadVersion("B3").
tev_log::FmtResult log_debug(tev_log::Formatter& f, const SecretKeyError& e);

}  // namespace tev_crypto

#endif  // TEV_CRYPTO_TEV_CRYPTO_SECRET_KEY_ERROR_H_
