// Reporting a broken internal invariant.
//
// forward_panic is for conditions that no input, stored document or server
// answer can bring about. It ends the current operation by throwing Panic;
// the exported C calls catch it and answer call status 2 with the message.
#ifndef TEV_FOUNDATION_TEV_LOG_PANIC_H_
#define TEV_FOUNDATION_TEV_LOG_PANIC_H_

#include <exception>
#include "foundation/tev-base/source_location.h"
#include <string>

#include "foundation/tev-log/wrappers.h"

namespace tev_log {

class Panic : public std::exception {
 public:
  Panic(std::string message, tev::SourceLocation where)
      : message_(std::move(message)), where_(where) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const { return message_; }
  const tev::SourceLocation& where() const { return where_; }

 private:
  std::string message_;
  tev::SourceLocation where_;
};

[[noreturn]] void forward_panic(LoggableString message,
                                tev::SourceLocation where = tev::SourceLocation::current());

}  // namespace tev_log

#endif  // TEV_FOUNDATION_TEV_LOG_PANIC_H_
