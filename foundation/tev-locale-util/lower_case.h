// Full Unicode lower-casing that does not depend on the process's locale.
#ifndef TEV_FOUNDATION_TEV_LOCALE_UTIL_LOWER_CASE_H_
#define TEV_FOUNDATION_TEV_LOCALE_UTIL_LOWER_CASE_H_

#include <string>
#include <string_view>

namespace tev_locale_util {

// The full (not only one-to-one) lower-case mapping of UTF-8 `text` under the
// root locale, as UTF-8. Ill-formed sequences become U+FFFD.
std::string full_lower_case(std::string_view text);

}  // namespace tev_locale_util

#endif  // TEV_FOUNDATION_TEV_LOCALE_UTIL_LOWER_CASE_H_
