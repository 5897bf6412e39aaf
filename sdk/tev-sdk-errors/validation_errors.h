// ValidationErrors: every problem a validator found, in the order found.
#ifndef TEV_SDK_TEV_SDK_ERRORS_VALIDATION_ERRORS_H_
#define TEV_SDK_TEV_SDK_ERRORS_VALIDATION_ERRORS_H_

#include <string>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-log/loggable.h"

namespace tev_sdk_errors {

class ValidationErrors {
 public:
  ValidationErrors() = default;
  static ValidationErrors new_with_message(std::string message);

  void add_error(std::string message) { messages_.push_back(std::move(message)); }
  void add_errors(ValidationErrors&& other);

  const std::vector<std::string>& messages() const { return messages_; }
  bool empty() const { return messages_.empty(); }

  // Success when no problem was recorded, otherwise the collected errors.
  tev::Result<void, ValidationErrors> into_result() &&;

 private:
  std::vector<std::string> messages_;
};

// "encountered the following errors: " + the messages joined by "; ".
tev_log::FmtResult log_format(tev_log::Formatter& f, const ValidationErrors& errors);

// A type that checks itself: `tev::Result<void, ValidationErrors> validate() const`.
template <class T>
concept Validation = requires(const T& value) {
  { value.validate() } -> std::same_as<tev::Result<void, ValidationErrors>>;
};

}  // namespace tev_sdk_errors

#endif  // TEV_SDK_TEV_SDK_ERRORS_VALIDATION_ERRORS_H_
