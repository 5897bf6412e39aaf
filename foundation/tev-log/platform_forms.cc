/*
 * Renders operating-system errors, integer-parsing errors and HTTP status codes as log text. An
 * IoError is built by a factory that chooses a Repr, and log_form later branches on it to decide
 * which fields to print. OS codes are classified into an IoErrorKind once, at construction, while
 * redaction is decided each time the error is rendered. A failed write ends a form at once and is
 * returned to the caller.
 */
#include "foundation/tev-log/platform_forms.h"

#include <cerrno>
#include <cstring>

#include "foundation/tev-log/redaction.h"

namespace tev_log {

std::string_view io_error_kind_name(IoErrorKind kind) {
  // Indexed by the enumerator's numeric value, so the names must stand in enumerator order: value
  // 0 gives "NotFound", value 5 "NetworkUnreachable". A missing name would still compile and leave
  // an empty view at the end, whereas one too many is a compile error.
  static constexpr std::string_view kNames[kIoErrorKindCount] = {
      "NotFound", "PermissionDenied", "ConnectionRefused", "ConnectionReset", "HostUnreachable",
      "NetworkUnreachable", "ConnectionAborted", "NotConnected", "AddrInUse", "AddrNotAvailable",
      "NetworkDown", "BrokenPipe", "AlreadyExists", "WouldBlock", "NotADirectory", "IsADirectory",
      "DirectoryNotEmpty", "ReadOnlyFilesystem", "FilesystemLoop", "StaleNetworkFileHandle",
      "InvalidInput", "InvalidData", "TimedOut", "WriteZero", "StorageFull", "NotSeekable",
      "QuotaExceeded", "FileTooLarge", "ResourceBusy", "ExecutableFileBusy", "Deadlock",
      "CrossesDevices", "TooManyLinks", "InvalidFilename", "ArgumentListTooLong", "Interrupted",
      "Unsupported", "UnexpectedEof", "OutOfMemory", "InProgress", "Other", "Uncategorized",
  };
  const auto i = static_cast<std::size_t>(kind);
  // An out-of-range value falls back to a name instead of reading past the table.
  return i < std::size(kNames) ? kNames[i] : "Uncategorized";
}

// The mapping loses detail: EPERM and EACCES both become PermissionDenied, and only the raw code
// that from_os stores tells them apart. InvalidData, WriteZero, UnexpectedEof and Other are not
// produced here; an error has them only when its kind is passed in directly.
IoErrorKind io_error_kind_from_errno(int code) {
  switch (code) {
    case ENOENT: return IoErrorKind::NotFound;
    case EPERM: case EACCES: return IoErrorKind::PermissionDenied;
    case ECONNREFUSED: return IoErrorKind::ConnectionRefused;
    case ECONNRESET: return IoErrorKind::ConnectionReset;
    case EHOSTUNREACH: return IoErrorKind::HostUnreachable;
    case ENETUNREACH: return IoErrorKind::NetworkUnreachable;
    case ECONNABORTED: return IoErrorKind::ConnectionAborted;
    case ENOTCONN: return IoErrorKind::NotConnected;
    case EADDRINUSE: return IoErrorKind::AddrInUse;
    case EADDRNOTAVAIL: return IoErrorKind::AddrNotAvailable;
    case ENETDOWN: return IoErrorKind::NetworkDown;
    case EPIPE: return IoErrorKind::BrokenPipe;
    case EEXIST: return IoErrorKind::AlreadyExists;
    // On Linux EAGAIN has the same value, so it lands here and cannot have a case of its own.
    case EWOULDBLOCK: return IoErrorKind::WouldBlock;
    case ENOTDIR: return IoErrorKind::NotADirectory;
    case EISDIR: return IoErrorKind::IsADirectory;
    case ENOTEMPTY: return IoErrorKind::DirectoryNotEmpty;
    case EROFS: return IoErrorKind::ReadOnlyFilesystem;
    case ELOOP: return IoErrorKind::FilesystemLoop;
    case ESTALE: return IoErrorKind::StaleNetworkFileHandle;
    case EINVAL: return IoErrorKind::InvalidInput;
    case ETIMEDOUT: return IoErrorKind::TimedOut;
    case ENOSPC: return IoErrorKind::StorageFull;
    case ESPIPE: return IoErrorKind::NotSeekable;
    case EDQUOT: return IoErrorKind::QuotaExceeded;
    case EFBIG: return IoErrorKind::FileTooLarge;
    case EBUSY: return IoErrorKind::ResourceBusy;
    case ETXTBSY: return IoErrorKind::ExecutableFileBusy;
    case EDEADLK: return IoErrorKind::Deadlock;
    case EXDEV: return IoErrorKind::CrossesDevices;
    case EMLINK: return IoErrorKind::TooManyLinks;
    case ENAMETOOLONG: return IoErrorKind::InvalidFilename;
    case E2BIG: return IoErrorKind::ArgumentListTooLong;
    case EINTR: return IoErrorKind::Interrupted;
    case ENOSYS: return IoErrorKind::Unsupported;
    case ENOMEM: return IoErrorKind::OutOfMemory;
    case EINPROGRESS: return IoErrorKind::InProgress;
    default: return IoErrorKind::Uncategorized;
  }
}

IoError IoError::from_os(int code) { return IoError(Repr::Os, io_error_kind_from_errno(code), code, {}); }
// Code 0 is a filler: log_form prints code_ for Repr::Os alone.
IoError IoError::from_kind(IoErrorKind kind) { return IoError(Repr::Simple, kind, 0, {}); }
// Copies the text, so the view need not outlive the call. log_form prints this text whatever the
// redaction settings, so it suits constant wording; text that may carry user data belongs in
// wrapping.
IoError IoError::with_message(IoErrorKind kind, std::string_view fixed_message) {
  return IoError(Repr::SimpleMessage, kind, 0, std::string(fixed_message));
}
// Takes the display text of an inner error; log_form shows it only when unredact_logs_for allows
// the Io category.
IoError IoError::wrapping(IoErrorKind kind, std::string inner_display) {
  return IoError(Repr::Custom, kind, 0, std::move(inner_display));
}

FmtResult IoError::log_form(Formatter& f) const {
  switch (repr_) {
    // The braces give message its own scope; without them the later case labels would jump over
    // its initialisation, which C++ rejects.
    case Repr::Os: {
      char buf[256];
      // This is the GNU form of strerror_r, which may return a static string and leave buf
      // untouched, so the returned pointer is the one to print. The POSIX form returns an int and
      // would not compile here.
      const char* message = strerror_r(code_, buf, sizeof buf);
      return f.write_str("Os { code: ") && format(f, code_) && f.write_str(", kind: ") &&
             format(f, kind_) && f.write_str(", message: ") && write_debug_str(f, message) &&
             f.write_str(" }");
    }
    case Repr::Simple:
      return f.write_str("Kind(") && format(f, kind_) && f.write_char(')');
    case Repr::SimpleMessage:
      return f.write_str("Error { kind: ") && format(f, kind_) && f.write_str(", message: ") &&
             write_debug_str(f, text_) && f.write_str(" }");
    case Repr::Custom:
      // The kind stays visible either way. Whichever text is chosen goes through write_debug_str,
      // so the placeholder is quoted as well.
      return f.write_str("Io { kind: ") && format(f, kind_) && f.write_str(", inner: ") &&
             write_debug_str(f, unredact_logs_for(RedactionCategory::Io) ? std::string_view(text_)
                                                                         : kRedacted) &&
             f.write_str(" }");
  }
  // Reached when repr_ matches no case; the caller sees it as a failed write.
  return false;
}

FmtResult log_format(Formatter& f, IntParseError e) {
  switch (e) {
    case IntParseError::Empty: return f.write_str("Empty");
    case IntParseError::InvalidDigit: return f.write_str("InvalidDigit");
    case IntParseError::PosOverflow: return f.write_str("PosOverflow");
    case IntParseError::NegOverflow: return f.write_str("NegOverflow");
    case IntParseError::Zero: return f.write_str("Zero");
  }
  return false;
}

// The views point at string literals and stay valid for the whole run. An unlisted code such as
// 299 gives nullopt, leaving the fallback wording to the caller.
std::optional<std::string_view> http_reason_phrase(std::uint16_t code) {
  switch (code) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 102: return "Processing";
    case 103: return "Early Hints";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 207: return "Multi-Status";
    case 208: return "Already Reported";
    case 226: return "IM Used";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 418: return "I'm a teapot";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Entity";
    case 423: return "Locked";
    case 424: return "Failed Dependency";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable For Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    case 506: return "Variant Also Negotiates";
    case 507: return "Insufficient Storage";
    case 508: return "Loop Detected";
    case 510: return "Not Extended";
    case 511: return "Network Authentication Required";
    default: return std::nullopt;
  }
}

FmtResult log_format(Formatter& f, HttpStatusCode status) {
  // Keeps the last three decimal digits, zero-padded: 404 gives "404" and 7 gives "007".
  char digits[4] = {char('0' + status.code / 100 % 10), char('0' + status.code / 10 % 10),
                    char('0' + status.code % 10), 0};
  const auto phrase = http_reason_phrase(status.code);
  // 404 renders as "404 Not Found" and 299 as "299 <unknown status code>". The length 3 leaves the
  // closing NUL out.
  return f.write_str(std::string_view(digits, 3)) && f.write_char(' ') &&
         f.write_str(phrase ? *phrase : "<unknown status code>");
}

}  // namespace tev_log
