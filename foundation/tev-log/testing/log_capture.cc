/*
 * Gathers log records in one process-wide list while a ScopedLogCapture lives. The installed sink
 * appends to it and records() returns a copy, both under the same mutex.
 */
#include "foundation/tev-log/testing/log_capture.h"

#include <mutex>

namespace tev_log::testing {
namespace {
std::mutex& records_mutex() {
  static std::mutex m;
  return m;
}
std::vector<CapturedRecord>& captured() {
  static std::vector<CapturedRecord> v;
  return v;
}
void capture_sink(const Record& record) {
  std::lock_guard lock(records_mutex());
  captured().push_back({record.level, std::string(record.target), record.message});
}
}  // namespace

ScopedLogCapture::ScopedLogCapture() {
  {
    std::lock_guard lock(records_mutex());
    // Cleared before the sink is installed, so records from an earlier capture don't show up in
    // this one.
    captured().clear();
  }
  internal::set_sink_and_level(&capture_sink, static_cast<std::uint8_t>(Level::Trace));
}
ScopedLogCapture::~ScopedLogCapture() { internal::set_sink_and_level(nullptr, 0); }

std::vector<CapturedRecord> ScopedLogCapture::records() const {
  std::lock_guard lock(records_mutex());
  return captured();
}

}  // namespace tev_log::testing
