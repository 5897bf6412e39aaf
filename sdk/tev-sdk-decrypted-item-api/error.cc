/*
 * Produces the texts of the item service's errors. Reasons and kind names are looked up by enum
 * value in two constant tables, while the message of an Error is chosen by a switch on its kind
 * and completed with its text or its reason. Writes are chained with &&, so the first failed one
 * ends the message and its result goes back to the caller. The tables match the enums by position
 * alone, so both have to be changed together.
 */
#include "sdk/tev-sdk-decrypted-item-api/error.h"

namespace tev_sdk_decrypted_item_api {
namespace {

// In declaration order.
constexpr std::string_view kReasonTexts[kPatchItemFailedReasonCount] = {
    "item expired",
    "validation error",
    "you don't have the right permissions to execute this request",
    "server error",
    "incorrect item version",
    "file not found",
    "item is too big",
    "internal error",
};

// Same order as ErrorKind. A name too many does not compile, but one too few leaves an empty name
// at the end.
constexpr std::string_view kKindNames[kErrorKindCount] = {
    "RateLimited", "ItemUpdateFailed", "ItemNotInAllowedState", "ItemNotFound", "EnvironmentNotFound",
    "VaultNotFound", "FileNotFound", "FileTooLarge", "FileWithoutName", "BadInput",
    "DataConflict", "Forbidden", "BadCredentials", "SessionExpired", "RequestTimeout",
    "DeviceSpecific", "RequestLibrary", "GettingGroup", "AccountNotFound", "Internal",
};

// N is deduced from the table, and an index past the end gives the last entry: reason 9 of 8 reads
// index 7, "internal error". The general entry therefore has to stay last in both tables.
template <std::size_t N>
std::string_view entry(const std::string_view (&table)[N], std::size_t i) {
  return table[i < N ? i : N - 1];
}

}  // namespace

std::string_view reason_text(PatchItemFailedReason reason) {
  return entry(kReasonTexts, static_cast<std::size_t>(reason));
}

tev_log::FmtResult log_format(tev_log::Formatter& f, const SourceLocation& where) {
  return f.write_str(where.file) && f.write_char(':') && tev_log::format(f, where.line);
}

std::string_view error_kind_name(ErrorKind kind) { return entry(kKindNames, static_cast<std::size_t>(kind)); }

// A kind without a payload writes only its phrase; the others join phrase and payload, as in "bad
// input passed by the user: " and "item is too big".
tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& error) {
  using K = ErrorKind;
  const std::string& text = error.text();
  switch (error.kind()) {
    // The payload comes first here, so an empty phrase leaves the message starting with the colon.
    case K::RateLimited: return f.write_str(text) && f.write_str(": rate limit exceeded");
    case K::ItemUpdateFailed: return f.write_str("item update failed: ") && log_format(f, error.reason());
    case K::ItemNotInAllowedState: return f.write_str("item is not in an active state");
    case K::ItemNotFound: return f.write_str("item couldn't be found");
    case K::EnvironmentNotFound: return f.write_str("environment couldn't be found");
    case K::VaultNotFound: return f.write_str("vault couldn't be found");
    case K::FileNotFound: return f.write_str("file couldn't be found");
    case K::FileTooLarge: return f.write_str("cannot upload or download files larger than 50MB");
    case K::FileWithoutName: return f.write_str("cannot upload files without a name");
    case K::BadInput: return f.write_str("bad input passed by the user: ") && f.write_str(text);
    case K::DataConflict: return f.write_str("data conflict occurred on the server: ") && f.write_str(text);
    case K::Forbidden:
      return f.write_str("you do not have the right permissions to perform this action: ") && f.write_str(text);
    case K::BadCredentials: return f.write_str("bad credentials, please retry: ") && f.write_str(text);
    case K::SessionExpired: return f.write_str("session expired");
    case K::RequestTimeout: return f.write_str("request timeout");
    case K::DeviceSpecific:
      return f.write_str("the encountered problem is specific to your current device: ") && f.write_str(text);
    case K::RequestLibrary: return f.write_str(text);
    case K::GettingGroup: return f.write_str("error getting group: ") && f.write_str(text);
    case K::AccountNotFound: return f.write_str("account couldn't be found");
    case K::Internal: return f.write_str(text);
  }
  // Reached only by a value outside the enumerators. The switch has no default, which lets a
  // compiler warn when a new kind lacks a case.
  return f.write_str(text);
}

}  // namespace tev_sdk_decrypted_item_api
