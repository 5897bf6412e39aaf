/*
 * Holds the process-wide sink and maximum level, and hands records that passed the level test to
 * that sink.
 */
#include "foundation/tev-log/log.h"

namespace tev_log {

std::string_view level_name(Level level) {
  switch (level) {
    case Level::Error: return "ERROR";
    case Level::Warn: return "WARN";
    case Level::Info: return "INFO";
    case Level::Debug: return "DEBUG";
    case Level::Trace: return "TRACE";
  }
  return "?";
}

namespace internal {
constinit std::atomic<std::uint8_t> g_max_level{0};
namespace {
constinit std::atomic<Sink> g_sink{nullptr};
}  // namespace

void set_sink_and_level(Sink sink, std::uint8_t max_level) {
  g_sink.store(sink);
  g_max_level.store(max_level);
}

void emit(Level level, std::string_view target, std::string message) {
  Sink sink = g_sink.load();
  // Level and sink are separate atomics, so a call can pass the level test with no sink present;
  // its record is then dropped.
  if (sink == nullptr) return;
  sink(Record{level, target, std::move(message), "tev_log::private", __FILE__, __LINE__});
}
}  // namespace internal

}  // namespace tev_log
