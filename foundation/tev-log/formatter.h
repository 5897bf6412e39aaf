// The text sink that log forms write into.
#ifndef TEV_FOUNDATION_TEV_LOG_FORMATTER_H_
#define TEV_FOUNDATION_TEV_LOG_FORMATTER_H_

#include <string>
#include <string_view>

namespace tev_log {

// Outcome of writing into a Formatter. A log form stops at the first failed
// write and reports it; `a && b` chains writes that way.
class [[nodiscard]] FmtResult {
 public:
  constexpr FmtResult(bool ok) : ok_(ok) {}  // NOLINT: implicit on purpose
  static constexpr FmtResult Ok() { return FmtResult(true); }
  constexpr explicit operator bool() const { return ok_; }
  constexpr bool ok() const { return ok_; }

 private:
  bool ok_;
};

class Formatter {
 public:
  virtual ~Formatter() = default;
  virtual FmtResult write_str(std::string_view text) = 0;
  FmtResult write_char(char c) { return write_str(std::string_view(&c, 1)); }
  // The alternate form ("{:#}") asked for by the caller.
  bool alternate() const { return alternate_; }
  void set_alternate(bool alternate) { alternate_ = alternate; }

 private:
  bool alternate_ = false;
};

// Appends to a std::string; never fails.
class StringFormatter final : public Formatter {
 public:
  explicit StringFormatter(std::string& out) : out_(out) {}
  FmtResult write_str(std::string_view text) override {
    out_.append(text);
    return true;
  }

 private:
  std::string& out_;
};

// Writes `text` in debug form: in double quotes, with quotes, backslashes and
// control characters escaped (\t \r \n \0 \" \\ and \u{hex} for the rest).
FmtResult write_debug_str(Formatter& f, std::string_view text);

}  // namespace tev_log

#endif  // TEV_FOUNDATION_TEV_LOG_FORMATTER_H_
