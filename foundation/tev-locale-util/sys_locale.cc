/*
 * Turns locale text into a SysLocale holding ICU's canonical tag, or an InvalidLocaleIdentifier
 * when any step of the reading fails.
 */
#include "foundation/tev-locale-util/sys_locale.h"

#include <unicode/locid.h>

#include "foundation/tev-icu-setup/icu_setup.h"

namespace tev_locale_util {

SysLocale SysLocale::default_locale() { return SysLocale("en-US"); }

tev::Result<SysLocale, InvalidLocaleIdentifier> SysLocale::parse(std::string_view tag) {
  if (tag.empty()) return tev::Err(InvalidLocaleIdentifier{});
  tev_icu_setup::ensure_set_up();
  std::string text(tag);
  for (char& c : text)
    if (c == '_') c = '-';
  UErrorCode status = U_ZERO_ERROR;
  // Strict reading: the whole text must be a well-formed tag.
  int32_t parsed_length = 0;
  char language[ULOC_FULLNAME_CAPACITY];
  uloc_forLanguageTag(text.c_str(), language, sizeof language, &parsed_length, &status);
  // ICU can stop at an ill-formed subtag without reporting failure, so the consumed length is
  // compared too: for "en-" it falls short of the 3 characters. The not-terminated warning does
  // not count as U_FAILURE, yet icu::Locale below needs the closing NUL.
  if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING ||
      parsed_length != static_cast<int32_t>(text.size()))
    return tev::Err(InvalidLocaleIdentifier{});
  icu::Locale locale(language);
  if (locale.isBogus()) return tev::Err(InvalidLocaleIdentifier{});
  status = U_ZERO_ERROR;
  std::string canonical = locale.toLanguageTag<std::string>(status);
  if (U_FAILURE(status) || canonical.empty()) return tev::Err(InvalidLocaleIdentifier{});
  return SysLocale(std::move(canonical));
}

}  // namespace tev_locale_util
