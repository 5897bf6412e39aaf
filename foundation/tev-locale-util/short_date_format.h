// The short date format of the environment's locale.
//
// Each thread keeps its own C-library locale object, made from the
// environment's locale settings the first time the thread asks, and reads
// the locale's date format (D_FMT) through it; the process-wide locale is
// never touched. A format that is empty or outside the POSIX grammar gives
// the ISO order year-month-day.
#ifndef TEV_FOUNDATION_TEV_LOCALE_UTIL_SHORT_DATE_FORMAT_H_
#define TEV_FOUNDATION_TEV_LOCALE_UTIL_SHORT_DATE_FORMAT_H_

#include <locale.h>

#include <optional>
#include <string>
#include <utility>

#include "foundation/tev-date-fmt/date_fmt.h"
#include "foundation/tev-locale-util/sys_locale.h"

namespace tev_locale_util {

// A C-library locale object for all categories, owned exclusively (released
// on destruction), or no object at all.
class Locale {
 public:
  // The environment's locale; if that cannot be made (logged), the POSIX
  // locale; if that fails too (logged), no object. Never fails.
  static Locale create();
  // A locale without an object, whose date format is "%m-%d-%Y".
  static Locale none() { return Locale(nullptr); }

  Locale(Locale&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Locale& operator=(Locale&& other) noexcept;
  Locale(const Locale&) = delete;
  Locale& operator=(const Locale&) = delete;
  ~Locale();

  bool has_handle() const { return handle_ != nullptr; }
  // The locale's date format, invalid UTF-8 replaced by U+FFFD; nullopt when
  // it is empty.
  std::optional<std::string> nl_langinfo() const;

 private:
  explicit Locale(locale_t handle) : handle_(handle) {}
  locale_t handle_;
};

namespace internal {
const Locale& thread_locale();
}  // namespace internal

// Calls `f` with the calling thread's Locale, creating it on first use.
template <class F>
decltype(auto) with_thread_locale(F&& f) {
  return std::forward<F>(f)(internal::thread_locale());
}

// The short date format of the environment's locale (never empty). The
// argument does not choose the locale: the format always comes from the
// environment, through the calling thread's Locale.
tev_date_fmt::DateFormat get_short_date_format(const std::optional<SysLocale>& locale = std::nullopt);

// The parsed format text, or the ISO format for no text or a text outside the grammar.
tev_date_fmt::DateFormat short_date_format_from(const std::optional<std::string>& format_text);

}  // namespace tev_locale_util

#endif  // TEV_FOUNDATION_TEV_LOCALE_UTIL_SHORT_DATE_FORMAT_H_
