#include "model/tev-model-error/model_error.h"

namespace tev_model_error {

tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& e) {
  return f.write_str("Internal(") && e.cause().display(f) && f.write_char(')');
}

tev_log::FmtResult log_debug(tev_log::Formatter& f, const Error& e) {
  return f.write_str("Internal(") && e.cause().debug(f) && f.write_char(')');
}

}  // namespace tev_model_error
