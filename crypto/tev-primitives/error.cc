/*
 * Turns the module's two failure values into log text. Unspecified has one fixed word for both
 * forms, while both forms of KeyRejected take their wording from description().
 */
#include "crypto/tev-primitives/error.h"

namespace tev_primitives {

tev_log::FmtResult log_format(tev_log::Formatter& f, const Unspecified&) { return f.write_str("Unspecified"); }
tev_log::FmtResult log_debug(tev_log::Formatter& f, const Unspecified&) { return f.write_str("Unspecified"); }

std::string_view KeyRejected::description() const {
  // There is no default case, so compilers can warn about an unhandled reason. The views point at
  // string literals and never dangle.
  switch (reason_) {
    case Reason::kInvalidComponent: return "InvalidComponent";
    case Reason::kInvalidEncoding: return "InvalidEncoding";
    case Reason::kInconsistentComponents: return "InconsistentComponents";
    case Reason::kPrivateModulusLenNotMultipleOf512Bits: return "PrivateModulusLenNotMultipleOf512Bits";
    case Reason::kPublicKeyIsMissing: return "PublicKeyIsMissing";
    case Reason::kTooLarge: return "TooLarge";
    case Reason::kTooSmall: return "TooSmall";
    case Reason::kUnexpectedError: return "UnexpectedError";
    case Reason::kVersionNotSupported: return "VersionNotSupported";
    case Reason::kWrongAlgorithm: return "WrongAlgorithm";
  }
  return "UnexpectedError";
}

tev_log::FmtResult log_format(tev_log::Formatter& f, const KeyRejected& e) { return f.write_str(e.description()); }

tev_log::FmtResult log_debug(tev_log::Formatter& f, const KeyRejected& e) {
  // The chain stops at the first write that fails and hands that failure to the caller.
  return f.write_str("KeyRejected(") && tev_log::write_debug_str(f, e.description()) && f.write_char(')');
}

}  // namespace tev_primitives
