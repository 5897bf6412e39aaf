// The failures of the SRP exchange, each without fields and with a fixed text.
#ifndef TEV_CRYPTO_TEV_SRP_ERROR_H_
#define TEV_CRYPTO_TEV_SRP_ERROR_H_

#include <cstdint>
#include <string_view>

#include "foundation/tev-log/loggable.h"

namespace tev_srp {

class [[nodiscard]] Error {
 public:
  enum class Kind : std::uint8_t {
    InvalidSrpX,           // x longer than 512 bytes
    UnsupportedSrpMethod,  // method other than "SRP-4096" and "SRPg-4096"
    InvalidUserB,          // B unreadable, or B mod N = 0
    InvalidServerHash,     // server proof unreadable, of another length or value
    RngError,              // the random source failed while drawing a
  };
  constexpr explicit Error(Kind kind) : kind_(kind) {}
  constexpr Kind kind() const { return kind_; }
  // "InvalidSrpX", "SRP authentication method unsupported", "Incorrect user B
  // received from the server", "Server hash was invalid, shared key mismatch",
  // "RngError": the display and log form.
  std::string_view text() const;
  // The variant's name: the debug form.
  std::string_view name() const;
  friend bool operator==(Error, Error) = default;

 private:
  Kind kind_;
};

inline tev_log::FmtResult log_format(tev_log::Formatter& f, Error e) { return f.write_str(e.text()); }
inline tev_log::FmtResult log_debug(tev_log::Formatter& f, Error e) { return f.write_str(e.name()); }

}  // namespace tev_srp

#endif  // TEV_CRYPTO_TEV_SRP_ERROR_H_
