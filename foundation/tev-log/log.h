// The levelled logging facade.
//
// The library installs no sink and never raises the maximum level, which stays
// off: every log call stops at its level test, before any argument is
// formatted. Only tests raise it, through testing/log_capture.h.
//
//   TEV_LOG_DEBUG("loaded {} items from {}", tev_log::display(count), tev_log::display(vault_id));
//
// Arguments must be LogDisplay values, so that values enter log text only
// through their log forms. The target of a record is "TV:<file>:<line>".
#ifndef TEV_FOUNDATION_TEV_LOG_LOG_H_
#define TEV_FOUNDATION_TEV_LOG_LOG_H_

#include <fmt/format.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/tev-log/loggable.h"

namespace tev_log {

enum class Level : std::uint8_t { Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

std::string_view level_name(Level level);

struct Record {
  Level level;
  std::string_view target;
  std::string message;
  std::string_view module_path;
  std::string_view file;
  std::uint32_t line;
};

namespace internal {
// 0 is off. Read without locking on every log call.
extern constinit std::atomic<std::uint8_t> g_max_level;
using Sink = void (*)(const Record& record);
void set_sink_and_level(Sink sink, std::uint8_t max_level);

// Hands a record to the sink; called only after the level test passed.
void emit(Level level, std::string_view target, std::string message);

template <class... Args>
  requires(is_log_display<Args>::value && ...)
std::string format_message(fmt::format_string<Args...> format, Args&&... args) {
  return fmt::format(format, std::forward<Args>(args)...);
}
}  // namespace internal

inline bool enabled(Level level) {
  return static_cast<std::uint8_t>(level) <= internal::g_max_level.load(std::memory_order_relaxed);
}

}  // namespace tev_log

#define TEV_LOG_STRINGIFY_INNER(x) #x
#define TEV_LOG_STRINGIFY(x) TEV_LOG_STRINGIFY_INNER(x)
#define TEV_LOG_TARGET "TV:" __FILE__ ":" TEV_LOG_STRINGIFY(__LINE__)

#define TEV_LOG_AT(level, ...)                                                       \
  do {                                                                               \
    if (::tev_log::enabled(level))                                                   \
      ::tev_log::internal::emit(level, TEV_LOG_TARGET,                               \
                                ::tev_log::internal::format_message(__VA_ARGS__));   \
  } while (0)

#define TEV_LOG_ERROR(...) TEV_LOG_AT(::tev_log::Level::Error, __VA_ARGS__)
#define TEV_LOG_WARN(...) TEV_LOG_AT(::tev_log::Level::Warn, __VA_ARGS__)
#define TEV_LOG_INFO(...) TEV_LOG_AT(::tev_log::Level::Info, __VA_ARGS__)
#define TEV_LOG_DEBUG(...) TEV_LOG_AT(::tev_log::Level::Debug, __VA_ARGS__)
#define TEV_LOG_TRACE(...) TEV_LOG_AT(::tev_log::Level::Trace, __VA_ARGS__)

#endif  // TEV_FOUNDATION_TEV_LOG_LOG_H_
