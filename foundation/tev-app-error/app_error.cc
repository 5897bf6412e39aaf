#include "foundation/tev-app-error/app_error.h"

namespace tev_app_error {

FmtResult write_boxed_debug(Formatter& f, const DynError& e) {
  if (!e.display(f)) return false;
  const DynError* cause = e.source();
  if (cause == nullptr) return true;
  if (!f.write_str("\n\nCaused by:")) return false;
  for (int i = 0; cause != nullptr; cause = cause->source(), ++i)
    if (!f.write_str("\n    ") || !tev_log::format(f, i) || !f.write_str(": ") || !cause->display(f))
      return false;
  return true;
}

FmtResult log_format(Formatter& f, const AppError& e) {
  if (f.alternate()) {
    const tev::SourceLocation& at = e.location();
    return f.write_str("AppError at ") && f.write_str(at.file_name()) && f.write_char(':') &&
           tev_log::format(f, at.line()) && f.write_char(':') && tev_log::format(f, at.column()) &&
           f.write_char('\n') && write_boxed_debug(f, e.error()) && f.write_char('\n');
  }
  if (!e.error().display(f)) return false;
  for (const DynError* cause = e.error().source(); cause != nullptr; cause = cause->source())
    if (!f.write_str(": ") || !cause->display(f)) return false;
  return true;
}

}  // namespace tev_app_error
