/*
 * Turns an error kind into its enumerator's name and writes that same name for both log forms. The
 * names are string literals, so a returned view stays valid for the whole process.
 */
#include "foundation/tev-passwords/error.h"

namespace tev_passwords::error {

std::string_view error_name(Error error) {
  switch (error) {
    case Error::EmptyLength: return "EmptyLength";
    case Error::NoAllowedCharacters: return "NoAllowedCharacters";
    case Error::FailedToGenerate: return "FailedToGenerate";
    case Error::RandomFailed: return "RandomFailed";
    case Error::RandomMaxTooLarge: return "RandomMaxTooLarge";
    case Error::Entropy: return "Entropy";
    case Error::UnacceptableFailRate: return "UnacceptableFailRate";
    case Error::MaxWordsExceeded: return "MaxWordsExceeded";
    case Error::MaxRequiredSetsExceeded: return "MaxRequiredSetsExceeded";
    case Error::CouldntCreateBigUint: return "CouldntCreateBigUint";
    case Error::InvalidConfiguration: return "InvalidConfiguration";
  }
  // Reached only by a value that is none of the kinds above, such as an out-of-range cast, so the
  // function returns a name for such a value too.
  return "InvalidConfiguration";
}

tev_log::FmtResult log_format(tev_log::Formatter& f, Error error) {
  return tev_log::write_unit_variant(f, error_name(error));
}

tev_log::FmtResult log_debug(tev_log::Formatter& f, Error error) { return log_format(f, error); }

}  // namespace tev_passwords::error
