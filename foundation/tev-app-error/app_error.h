// Boxed errors that show their log forms, and AppError with its source location.
//
// DynError is the general error object: a display text, a debug text and an
// optional cause. LoggableError<E> carries any Loggable error inside one;
// Message carries a plain text. AppError pairs a boxed error with the place in
// the source where it was made.
#ifndef TEV_FOUNDATION_TEV_APP_ERROR_APP_ERROR_H_
#define TEV_FOUNDATION_TEV_APP_ERROR_APP_ERROR_H_

#include <cstdint>
#include <memory>
#include "foundation/tev-base/source_location.h"
#include <string>
#include <utility>

#include "foundation/tev-log/loggable.h"

namespace tev_app_error {

using tev_log::FmtResult;
using tev_log::Formatter;

class DynError {
 public:
  virtual ~DynError() = default;
  virtual FmtResult display(Formatter& f) const = 0;
  virtual FmtResult debug(Formatter& f) const = 0;
  virtual const DynError* source() const { return nullptr; }
};
using BoxedError = std::unique_ptr<const DynError>;

template <class E>
concept HasDebugForm = requires(Formatter& f, const E& e) {
  { log_debug(f, e) } -> std::same_as<FmtResult>;
};

// Display: E's log form. Debug: E's debug form. No cause.
template <tev_log::Loggable E>
  requires HasDebugForm<E>
class LoggableError final : public DynError {
 public:
  explicit LoggableError(E error) : error_(std::move(error)) {}
  const E& error() const { return error_; }
  FmtResult display(Formatter& f) const override { return tev_log::format(f, error_); }
  FmtResult debug(Formatter& f) const override {
    using tev_log::log_debug;
    return log_debug(f, error_);
  }

 private:
  E error_;
};

// A message text, shown unchanged.
class Message final : public DynError {
 public:
  explicit Message(std::string text) : text_(std::move(text)) {}
  const std::string& text() const { return text_; }
  FmtResult display(Formatter& f) const override { return f.write_str(text_); }
  FmtResult debug(Formatter& f) const override { return tev_log::write_debug_str(f, text_); }

 private:
  std::string text_;
};

template <class E>
BoxedError box(E error) {
  return std::make_unique<LoggableError<E>>(std::move(error));
}
inline FmtResult log_format(Formatter& f, const Message& m) { return f.write_str(m.text()); }

class AppError {
 public:
  AppError(BoxedError error, tev::SourceLocation where = tev::SourceLocation::current())
      : error_(std::move(error)), location_(where) {}
  const DynError& error() const { return *error_; }
  const tev::SourceLocation& location() const { return location_; }

 private:
  BoxedError error_;
  tev::SourceLocation location_;
};

// Plain form: the error's display text and each cause's, joined by ": ".
// Alternate form: "AppError at <file>:<line>:<column>\n" + the debug form + "\n".
FmtResult log_format(Formatter& f, const AppError& e);

// The debug form of a boxed error: its display text, then its causes under "Caused by:".
FmtResult write_boxed_debug(Formatter& f, const DynError& e);

}  // namespace tev_app_error

#endif  // TEV_FOUNDATION_TEV_APP_ERROR_APP_ERROR_H_
