/*
 * Builds a log target from a source location, as TV:file:line.
 */
#include "foundation/tev-log/result_logger.h"

namespace tev_log::internal {

std::string location_target(const tev::SourceLocation& where) {
  return fmt::format("TV:{}:{}", where.file_name(), where.line());
}

}  // namespace tev_log::internal
