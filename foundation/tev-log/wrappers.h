// LoggableString: owned text assembled from log forms, the message of internal
// errors. loggable_format builds one from a format text and LogDisplay arguments.
#ifndef TEV_FOUNDATION_TEV_LOG_WRAPPERS_H_
#define TEV_FOUNDATION_TEV_LOG_WRAPPERS_H_

#include <string>
#include <string_view>

#include "foundation/tev-log/log.h"

namespace tev_log {

class LoggableString {
 public:
  LoggableString() = default;
  explicit LoggableString(std::string text) : text_(std::move(text)) {}
  const std::string& text() const { return text_; }
  friend bool operator==(const LoggableString&, const LoggableString&) = default;

 private:
  std::string text_;
};

// Display: the text itself.
inline FmtResult log_format(Formatter& f, const LoggableString& s) { return f.write_str(s.text()); }
// Debug: LoggableString("<text in debug form>").
inline FmtResult log_debug(Formatter& f, const LoggableString& s) {
  return f.write_str("LoggableString(") && write_debug_str(f, s.text()) && f.write_char(')');
}

// A message of one literal piece is copied; otherwise each argument is written
// through its log form.
template <class... Args>
  requires(is_log_display<Args>::value && ...)
LoggableString loggable_format(fmt::format_string<Args...> format, Args&&... args) {
  if constexpr (sizeof...(Args) == 0) {
    const fmt::string_view text = format;
    return LoggableString(std::string(text.data(), text.size()));
  } else {
    return LoggableString(fmt::format(format, std::forward<Args>(args)...));
  }
}

}  // namespace tev_log

#endif  // TEV_FOUNDATION_TEV_LOG_WRAPPERS_H_
