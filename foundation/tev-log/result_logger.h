// Logging a failure or an absent value in passing.
//
// log_err hands a Result on unchanged (with an ErrorLogger failure reduced to
// its bare error), logging the error at error level when that level is on.
// Nothing is formatted when it is off.
#ifndef TEV_FOUNDATION_TEV_LOG_RESULT_LOGGER_H_
#define TEV_FOUNDATION_TEV_LOG_RESULT_LOGGER_H_

#include <optional>
#include "foundation/tev-base/source_location.h"
#include <string>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-log/log.h"

namespace tev_log {

template <class E>
struct ErrorLogger {
  E error;
  std::optional<std::string_view> context;
  ErrorLogger(E e) : error(std::move(e)) {}  // NOLINT: implicit like the error itself
  ErrorLogger(E e, std::string_view ctx) : error(std::move(e)), context(ctx) {}
};

template <class T, class E>
using ResultLogger = tev::Result<T, ErrorLogger<E>>;

namespace internal {
std::string location_target(const tev::SourceLocation& where);

template <Loggable E>
void log_failure(Level level, const E& error, std::optional<std::string_view> context,
                 const tev::SourceLocation& where) {
  if (!enabled(level)) return;
  std::string message;
  if (context) message = std::string(*context) + ": ";
  message += to_log_string(error);
  std::string target = location_target(where);
  emit(level, target, std::move(message));
}
}  // namespace internal

template <class T, Loggable E>
tev::Result<T, E> log_err(ResultLogger<T, E> result,
                          tev::SourceLocation where = tev::SourceLocation::current()) {
  if (result.has_value()) {
    if constexpr (std::is_void_v<T>) return {};
    else return tev::Result<T, E>(std::in_place, std::move(result).value());
  }
  internal::log_failure(Level::Error, result.error().error, result.error().context, where);
  return tev::Err(std::move(result).error().error);
}

template <class T, Loggable E>
tev::Result<T, E> log_err(tev::Result<T, E> result,
                          tev::SourceLocation where = tev::SourceLocation::current()) {
  if (!result.has_value()) internal::log_failure(Level::Error, result.error(), std::nullopt, where);
  return result;
}

template <Loggable E>
void consume_err(tev::Result<void, E> result,
                 tev::SourceLocation where = tev::SourceLocation::current()) {
  if (!result.has_value()) internal::log_failure(Level::Error, result.error(), std::nullopt, where);
}

template <class T>
std::optional<T> log_none_msg_at_level(std::optional<T> value, Level level, std::string_view message,
                                       tev::SourceLocation where = tev::SourceLocation::current()) {
  if (!value.has_value() && enabled(level)) internal::emit(level, internal::location_target(where), std::string(message));
  return value;
}

}  // namespace tev_log

#endif  // TEV_FOUNDATION_TEV_LOG_RESULT_LOGGER_H_
