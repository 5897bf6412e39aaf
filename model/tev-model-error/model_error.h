// The error of the item model's operations that reach beyond one document
// (vault creation): an internal failure carrying the error that caused it.
#ifndef TEV_MODEL_TEV_MODEL_ERROR_MODEL_ERROR_H_
#define TEV_MODEL_TEV_MODEL_ERROR_MODEL_ERROR_H_

#include <cstdint>
#include <utility>

#include "foundation/tev-app-error/app_error.h"
#include "foundation/tev-log/loggable.h"

namespace tev_model_error {

class Error {
 public:
  enum class Kind : std::uint8_t { Internal };

  // An internal failure; `cause` is usually a LoggableError of a component's
  // own error, so that it keeps its log form.
  static Error internal(tev_app_error::BoxedError cause) { return Error(Kind::Internal, std::move(cause)); }

  Kind kind() const { return kind_; }
  const tev_app_error::DynError& cause() const { return *cause_; }

 private:
  Error(Kind kind, tev_app_error::BoxedError cause) : kind_(kind), cause_(std::move(cause)) {}
  Kind kind_;
  tev_app_error::BoxedError cause_;
};

// "Internal(" + the cause's display text + ")".
tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& e);
// "Internal(" + the cause's debug text + ")".
tev_log::FmtResult log_debug(tev_log::Formatter& f, const Error& e);

}  // namespace tev_model_error

#endif  // TEV_MODEL_TEV_MODEL_ERROR_MODEL_ERROR_H_
