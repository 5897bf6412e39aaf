/*
 * Turns the environment's date format into a DateFormat. The calling thread's Locale is made on
 * first use and kept; its D_FMT text is copied out, parsed as a POSIX format, and replaced by the
 * ISO order if missing or refused. Failures to make a locale are logged, not returned.
 */
#include "foundation/tev-locale-util/short_date_format.h"

#include <langinfo.h>
#include <string.h>

#include <cerrno>
#include <string_view>

#include "foundation/tev-log/log.h"
#include "foundation/tev-log/platform_forms.h"
#include "foundation/tev-base/utf8.h"

namespace tev_locale_util {

namespace {

// "NotFound (2: No such file or directory (os error 2))".
std::string describe_errno(int code) {
  char buf[256];
  // This form of strerror_r returns the message, which need not be in buf, so the returned pointer
  // is used.
  const char* message = strerror_r(code, buf, sizeof buf);
  std::string number = std::to_string(code);
  return std::string(tev_log::io_error_kind_name(tev_log::io_error_kind_from_errno(code))) + " (" + number +
         ": " + message + " (os error " + number + "))";
}

}  // namespace

Locale Locale::create() {
  if (locale_t handle = newlocale(LC_ALL_MASK, "", nullptr); handle != nullptr) return Locale(handle);
  // errno is read before anything else runs, since logging could change it.
  const std::string first = describe_errno(errno);
  TEV_LOG_ERROR("Unable to retrieve the system locale. errno: {}", tev_log::display(first));
  if (locale_t handle = newlocale(LC_ALL_MASK, "POSIX", nullptr); handle != nullptr) return Locale(handle);
  const std::string second = describe_errno(errno);
  TEV_LOG_ERROR("Fallback to POSIX locale failed. errno: {}", tev_log::display(second));
  return Locale(nullptr);
}

Locale& Locale::operator=(Locale&& other) noexcept {
  // Without this test, self-assignment would free the handle and then keep it.
  if (this != &other) {
    if (handle_ != nullptr) freelocale(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

Locale::~Locale() {
  if (handle_ != nullptr) freelocale(handle_);
}

std::optional<std::string> Locale::nl_langinfo() const {
  if (handle_ == nullptr) return std::string("%m-%d-%Y");
  const char* text = nl_langinfo_l(D_FMT, handle_);
  // Copied at once: the text belongs to the locale object.
  std::string copy = tev::utf8_lossy(text != nullptr ? std::string_view(text) : std::string_view());
  if (copy.empty()) return std::nullopt;
  return copy;
}

namespace internal {
const Locale& thread_locale() {
  // Lives until the thread ends, so later changes to the environment go unseen and a failure is
  // logged once per thread, not once per call.
  thread_local const Locale locale = Locale::create();
  return locale;
}
}  // namespace internal

tev_date_fmt::DateFormat short_date_format_from(const std::optional<std::string>& format_text) {
  if (format_text) {
    tev::Result<tev_date_fmt::DateFormat, tev_date_fmt::PosixFormatError> parsed =
        tev_date_fmt::parse_posix(*format_text);
    if (parsed.has_value()) return std::move(parsed).value();
  }
  return tev_date_fmt::iso_fmt();
}

tev_date_fmt::DateFormat get_short_date_format(const std::optional<SysLocale>&) {
  return short_date_format_from(with_thread_locale([](const Locale& locale) { return locale.nl_langinfo(); }));
}

}  // namespace tev_locale_util
