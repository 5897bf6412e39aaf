/*
 * Logs the panic message if Error is enabled, then throws it as Panic.
 */
#include "foundation/tev-log/panic.h"

namespace tev_log {

void forward_panic(LoggableString message, tev::SourceLocation where) {
  if (enabled(Level::Error))
    internal::emit(Level::Error, TEV_LOG_TARGET, "panic: " + message.text());
  throw Panic(message.text(), where);
}

}  // namespace tev_log
