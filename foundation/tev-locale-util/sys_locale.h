// SysLocale: a BCP 47 locale identifier (language, optional script, region,
// variants and extensions), "en-US" by default.
#ifndef TEV_FOUNDATION_TEV_LOCALE_UTIL_SYS_LOCALE_H_
#define TEV_FOUNDATION_TEV_LOCALE_UTIL_SYS_LOCALE_H_

#include <string>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-log/loggable.h"

namespace tev_locale_util {

// The identifier text could not be read as a BCP 47 tag.
struct InvalidLocaleIdentifier {
  bool operator==(const InvalidLocaleIdentifier&) const = default;
};
inline tev_log::FmtResult log_format(tev_log::Formatter& f, const InvalidLocaleIdentifier&) {
  return f.write_str("invalid locale identifier");
}

class SysLocale {
 public:
  // "en-US".
  static SysLocale default_locale();
  // Reads a BCP 47 tag ("_" is accepted in place of "-"); the identifier keeps
  // its canonical form ("EN-us" becomes "en-US").
  [[nodiscard]] static tev::Result<SysLocale, InvalidLocaleIdentifier> parse(std::string_view tag);

  // The canonical text of the identifier.
  const std::string& to_string() const { return canonical_; }
  bool operator==(const SysLocale&) const = default;

 private:
  explicit SysLocale(std::string canonical) : canonical_(std::move(canonical)) {}
  std::string canonical_;
};

inline tev_log::FmtResult log_format(tev_log::Formatter& f, const SysLocale& locale) {
  return f.write_str(locale.to_string());
}

}  // namespace tev_locale_util

#endif  // TEV_FOUNDATION_TEV_LOCALE_UTIL_SYS_LOCALE_H_
