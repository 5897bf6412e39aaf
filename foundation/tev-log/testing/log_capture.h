// Test-only capture of log records. Linked only into test binaries.
#ifndef TEV_FOUNDATION_TEV_LOG_TESTING_LOG_CAPTURE_H_
#define TEV_FOUNDATION_TEV_LOG_TESTING_LOG_CAPTURE_H_

#include <string>
#include <vector>

#include "foundation/tev-log/log.h"

namespace tev_log::testing {

struct CapturedRecord {
  Level level;
  std::string target;
  std::string message;
};

// While alive, every level is enabled and records are collected here.
// One capture at a time per process.
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
  std::vector<CapturedRecord> records() const;
};

}  // namespace tev_log::testing

#endif  // TEV_FOUNDATION_TEV_LOG_TESTING_LOG_CAPTURE_H_
