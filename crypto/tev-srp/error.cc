/*
 * Turns each kind of SRP failure into a fixed display text or a variant name; both return views of
 * string literals, so the views stay valid after the Error is gone.
 */
#include "crypto/tev-srp/error.h"

namespace tev_srp {

std::string_view Error::text() const {
  switch (kind_) {
    case Kind::InvalidSrpX:
      return "InvalidSrpX";
    case Kind::UnsupportedSrpMethod:
      return "SRP authentication method unsupported";
    case Kind::InvalidUserB:
      return "Incorrect user B received from the server";
    case Kind::InvalidServerHash:
      return "Server hash was invalid, shared key mismatch";
    case Kind::RngError:
      return "RngError";
  }
  // Reached only if kind_ holds a value outside the enumerators, which the switch lets fall
  // through; the display text then matches RngError's.
  return "RngError";
}

std::string_view Error::name() const {
  switch (kind_) {
    case Kind::InvalidSrpX:
      return "InvalidSrpX";
    case Kind::UnsupportedSrpMethod:
      return "UnsupportedSrpMethod";
    case Kind::InvalidUserB:
      return "InvalidUserB";
    case Kind::InvalidServerHash:
      return "InvalidServerHash";
    case Kind::RngError:
      return "RngError";
  }
  return "RngError";
}

}  // namespace tev_srp
