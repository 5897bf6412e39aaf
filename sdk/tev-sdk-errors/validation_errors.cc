/*
 * Gathers validation messages in order, merges one collection into another by moving its strings,
 * and turns the result into success, an error or log text.
 */
#include "sdk/tev-sdk-errors/validation_errors.h"

namespace tev_sdk_errors {

ValidationErrors ValidationErrors::new_with_message(std::string message) {
  ValidationErrors errors;
  errors.add_error(std::move(message));
  return errors;
}

void ValidationErrors::add_errors(ValidationErrors&& other) {
  for (auto& message : other.messages_) messages_.push_back(std::move(message));
  // Moving the strings out leaves their elements in place, so this clear is what makes `other`
  // report empty.
  other.messages_.clear();
}

tev::Result<void, ValidationErrors> ValidationErrors::into_result() && {
  if (messages_.empty()) return {};
  return tev::Err(std::move(*this));
}

tev_log::FmtResult log_format(tev_log::Formatter& f, const ValidationErrors& errors) {
  if (!f.write_str("encountered the following errors: ")) return false;
  bool first = true;
  for (const auto& message : errors.messages()) {
    if (!first && !f.write_str("; ")) return false;
    first = false;
    if (!f.write_str(message)) return false;
  }
  return true;
}

}  // namespace tev_sdk_errors
