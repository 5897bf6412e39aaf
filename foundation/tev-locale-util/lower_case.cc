/*
 * Lower-cases UTF-8 by way of ICU's UTF-16 string, running the ICU set-up first.
 */
#include "foundation/tev-locale-util/lower_case.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "foundation/tev-icu-setup/icu_setup.h"

namespace tev_locale_util {

std::string full_lower_case(std::string_view text) {
  tev_icu_setup::ensure_set_up();
  icu::UnicodeString s =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  // The root locale maps "I" to "i" even where Turkish rules are set.
  s.toLower(icu::Locale::getRoot());
  std::string out;
  s.toUTF8String(out);
  return out;
}

}  // namespace tev_locale_util
