// tev_sdk_decrypted_item_api::Error: the one error of the item service, with
// its message form (the text handlers, logs and hosts see).
//
// The boundary reports RateLimited as RateLimitExceeded, SessionExpired as
// DesktopSessionExpired and every other kind as ItemApi, each showing this
// error's log form alone.
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_ERROR_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_ERROR_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/tev-base/source_location.h"
#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-decrypted-item-api/operation_context.h"

namespace tev_sdk_vq_client {
class Error;
}  // namespace tev_sdk_vq_client
namespace tev_vq_patch_item_failure_reason {
class PatchItemFailedReason;
}  // namespace tev_vq_patch_item_failure_reason

namespace tev_sdk_decrypted_item_api {

// Why the server refused one item of a patch or state change (the SDK form of
// the server's reason codes, in the same order).
enum class PatchItemFailedReason : std::uint8_t {
  SessionExpired = 0,
  BadRequestBody = 1,
  MissingPermission = 2,
  ServerError = 3,
  ItemVersionConflict = 4,
  FileNotFound = 5,
  ItemTooBig = 6,
  UnknownFailure = 7,
};
inline constexpr int kPatchItemFailedReasonCount = 8;
std::string_view reason_text(PatchItemFailedReason reason);
inline tev_log::FmtResult log_format(tev_log::Formatter& f, PatchItemFailedReason reason) {
  return f.write_str(reason_text(reason));
}

// The place in the source where an internal error was made: "path:line".
struct SourceLocation {
  std::string file;
  std::uint32_t line = 0;
  static SourceLocation from(const tev::SourceLocation& where) { return {where.file_name(), where.line()}; }
  friend bool operator==(const SourceLocation&, const SourceLocation&) = default;
};
tev_log::FmtResult log_format(tev_log::Formatter& f, const SourceLocation& where);

// Kinds in declaration order.
enum class ErrorKind : std::uint8_t {
  RateLimited = 0,           // operation phrase, then ": rate limit exceeded"
  ItemUpdateFailed = 1,      // "item update failed: " + reason
  ItemNotInAllowedState = 2,
  ItemNotFound = 3,
  EnvironmentNotFound = 4,
  VaultNotFound = 5,
  FileNotFound = 6,
  FileTooLarge = 7,
  FileWithoutName = 8,
  BadInput = 9,              // phrase + text
  DataConflict = 10,
  Forbidden = 11,
  BadCredentials = 12,
  SessionExpired = 13,
  RequestTimeout = 14,       // the operation phrase is kept but not shown
  DeviceSpecific = 15,
  RequestLibrary = 16,       // the text alone
  GettingGroup = 17,         // "error getting group: " + the server-connection error's log form
  AccountNotFound = 18,
  Internal = 19,             // the text alone
};
inline constexpr int kErrorKindCount = 20;
std::string_view error_kind_name(ErrorKind kind);

class Error {
 public:
  // A failed server request: the server connection's kind picks the kind (not
  // found by operation; the operation phrase for conflict, refusal, timeout
  // and rate limiting; "failed to authenticate" for a 401 that outlived the
  // refresh; the server error's own text for the bad-token, request-library
  // and internal kinds). Defined in conversions.cc.
  static Error from_vq_client_error(tev_sdk_vq_client::Error error, OperationContext context);
  // An item the server refused in a patch fails the whole patch with this.
  static Error from_patch_failure(const tev_vq_patch_item_failure_reason::PatchItemFailedReason& reason);

  static Error rate_limited(std::string operation_phrase) { return Error(ErrorKind::RateLimited, std::move(operation_phrase)); }
  static Error item_update_failed(PatchItemFailedReason reason) {
    Error e(ErrorKind::ItemUpdateFailed, {});
    e.reason_ = reason;
    return e;
  }
  static Error item_not_in_allowed_state() { return Error(ErrorKind::ItemNotInAllowedState, {}); }
  static Error item_not_found() { return Error(ErrorKind::ItemNotFound, {}); }
  static Error environment_not_found() { return Error(ErrorKind::EnvironmentNotFound, {}); }
  static Error vault_not_found() { return Error(ErrorKind::VaultNotFound, {}); }
  static Error file_not_found() { return Error(ErrorKind::FileNotFound, {}); }
  static Error file_too_large() { return Error(ErrorKind::FileTooLarge, {}); }
  static Error file_without_name() { return Error(ErrorKind::FileWithoutName, {}); }
  static Error bad_input(std::string text) { return Error(ErrorKind::BadInput, std::move(text)); }
  static Error data_conflict(std::string text) { return Error(ErrorKind::DataConflict, std::move(text)); }
  static Error forbidden(std::string text) { return Error(ErrorKind::Forbidden, std::move(text)); }
  static Error bad_credentials(std::string text) { return Error(ErrorKind::BadCredentials, std::move(text)); }
  static Error session_expired() { return Error(ErrorKind::SessionExpired, {}); }
  static Error request_timeout(std::string operation_phrase) {
    return Error(ErrorKind::RequestTimeout, std::move(operation_phrase));
  }
  static Error device_specific(std::string text) { return Error(ErrorKind::DeviceSpecific, std::move(text)); }
  static Error request_library(std::string text) { return Error(ErrorKind::RequestLibrary, std::move(text)); }
  // The server connection's error, kept as its log form.
  template <tev_log::Loggable E>
  static Error getting_group(const E& server_connection_error) {
    return Error(ErrorKind::GettingGroup, tev_log::to_log_string(server_connection_error));
  }
  static Error account_not_found() { return Error(ErrorKind::AccountNotFound, {}); }
  static Error internal(std::string text) { return Error(ErrorKind::Internal, std::move(text)); }
  // Internal with the text context, ": " and the error's log form.
  template <tev_log::Loggable E>
  static Error internal_error(std::string_view context, const E& error) {
    std::string text(context);
    text.append(": ");
    tev_log::StringFormatter f(text);
    (void)tev_log::format(f, error);
    return internal(std::move(text));
  }

  ErrorKind kind() const { return kind_; }
  // The text payload (empty for kinds without one, and for ItemUpdateFailed).
  const std::string& text() const { return text_; }
  // Meaningful for ItemUpdateFailed only.
  PatchItemFailedReason reason() const { return reason_; }

  friend bool operator==(const Error&, const Error&) = default;

 private:
  Error(ErrorKind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
  ErrorKind kind_;
  std::string text_;
  PatchItemFailedReason reason_ = PatchItemFailedReason::UnknownFailure;
};

// The message form of the kind with its payload.
tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& error);

}  // namespace tev_sdk_decrypted_item_api

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_ERROR_H_
