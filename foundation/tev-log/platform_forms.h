// Log forms of the platform's error values: I/O errors, HTTP status codes and
// integer conversions. The JSON, URL, date and HTTP-client errors have their
// forms beside their own code.
#ifndef TEV_FOUNDATION_TEV_LOG_PLATFORM_FORMS_H_
#define TEV_FOUNDATION_TEV_LOG_PLATFORM_FORMS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/tev-log/loggable.h"

namespace tev_log {

enum class IoErrorKind : std::uint8_t {
  NotFound, PermissionDenied, ConnectionRefused, ConnectionReset, HostUnreachable,
  NetworkUnreachable, ConnectionAborted, NotConnected, AddrInUse, AddrNotAvailable, NetworkDown,
  BrokenPipe, AlreadyExists, WouldBlock, NotADirectory, IsADirectory, DirectoryNotEmpty,
  ReadOnlyFilesystem, FilesystemLoop, StaleNetworkFileHandle, InvalidInput, InvalidData, TimedOut,
  WriteZero, StorageFull, NotSeekable, QuotaExceeded, FileTooLarge, ResourceBusy,
  ExecutableFileBusy, Deadlock, CrossesDevices, TooManyLinks, InvalidFilename, ArgumentListTooLong,
  Interrupted, Unsupported, UnexpectedEof, OutOfMemory, InProgress, Other, Uncategorized,
};
inline constexpr int kIoErrorKindCount = 42;

std::string_view io_error_kind_name(IoErrorKind kind);
IoErrorKind io_error_kind_from_errno(int code);
inline FmtResult log_format(Formatter& f, IoErrorKind kind) { return f.write_str(io_error_kind_name(kind)); }

// An input/output error: an OS error code, a bare kind, a fixed message, or a
// wrapped error whose display text may hold anything (redacted by default).
class IoError {
 public:
  static IoError from_os(int code);
  static IoError from_kind(IoErrorKind kind);
  static IoError with_message(IoErrorKind kind, std::string_view fixed_message);
  static IoError wrapping(IoErrorKind kind, std::string inner_display);

  IoErrorKind kind() const { return kind_; }
  bool wraps_error() const { return repr_ == Repr::Custom; }
  const std::string& inner_display() const { return text_; }
  FmtResult log_form(Formatter& f) const;

 private:
  enum class Repr { Os, Simple, SimpleMessage, Custom };
  IoError(Repr repr, IoErrorKind kind, int code, std::string text)
      : repr_(repr), kind_(kind), code_(code), text_(std::move(text)) {}
  Repr repr_;
  IoErrorKind kind_;
  int code_;
  std::string text_;
};
inline FmtResult log_format(Formatter& f, const IoError& e) { return e.log_form(f); }

// HTTP status code: "404 Not Found", or "599 <unknown status code>".
struct HttpStatusCode {
  std::uint16_t code;
};
std::optional<std::string_view> http_reason_phrase(std::uint16_t code);
FmtResult log_format(Formatter& f, HttpStatusCode status);

// Failure of reading an integer from text, by kind.
enum class IntParseError : std::uint8_t { Empty, InvalidDigit, PosOverflow, NegOverflow, Zero };
FmtResult log_format(Formatter& f, IntParseError e);

// Failure of a checked integer conversion.
struct IntConversionError {};
inline FmtResult log_format(Formatter& f, IntConversionError) {
  return f.write_str("out of range integral type conversion attempted");
}

}  // namespace tev_log

#endif  // TEV_FOUNDATION_TEV_LOG_PLATFORM_FORMS_H_
