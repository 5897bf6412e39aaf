// tev_passwords::error::Error: why a password could not be generated or rated.
//
// A unit enumeration; its text (log form and debug form) is the kind's name.
// CouldntCreateBigUint is declared for callers that name it but never
// produced. Entropy is produced only for lengths beyond kMaxPasswordLength
// and for a strength estimate that cannot be turned into a score.
#ifndef TEV_FOUNDATION_TEV_PASSWORDS_ERROR_H_
#define TEV_FOUNDATION_TEV_PASSWORDS_ERROR_H_

#include <cstdint>
#include <string_view>

#include "foundation/tev-log/loggable.h"

namespace tev_passwords::error {

enum class Error : std::uint8_t {
  EmptyLength = 0,
  NoAllowedCharacters = 1,
  FailedToGenerate = 2,
  RandomFailed = 3,
  RandomMaxTooLarge = 4,
  Entropy = 5,
  UnacceptableFailRate = 6,
  MaxWordsExceeded = 7,
  MaxRequiredSetsExceeded = 8,
  CouldntCreateBigUint = 9,
  InvalidConfiguration = 10,
};
inline constexpr int kErrorKindCount = 11;

// The kind's name, e.g. "EmptyLength".
std::string_view error_name(Error error);

tev_log::FmtResult log_format(tev_log::Formatter& f, Error error);
tev_log::FmtResult log_debug(tev_log::Formatter& f, Error error);

}  // namespace tev_passwords::error

namespace tev_passwords {
using error::Error;
}  // namespace tev_passwords

#endif  // TEV_FOUNDATION_TEV_PASSWORDS_ERROR_H_
