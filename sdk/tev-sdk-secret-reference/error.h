// tev_sdk_secret_reference::Error: the error of every secret-reference
// operation (parsing, matching vaults, items, sections and fields, attributes,
// and the item-service calls they make).
//
// One kind per failure, each with a fixed text; kinds that carry a value carry
// a parsing error, a one-time-code error or a text. The log form is the
// message form that hosts receive inside their error.
#ifndef TEV_SDK_TEV_SDK_SECRET_REFERENCE_ERROR_H_
#define TEV_SDK_TEV_SDK_SECRET_REFERENCE_ERROR_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "foundation/tev-log/loggable.h"
#include "foundation/tev-totp/error.h"
#include "sdk/tev-sdk-secret-reference/secret_reference.h"

namespace tev_sdk_decrypted_item_api {
class Error;
}  // namespace tev_sdk_decrypted_item_api

namespace tev_sdk_secret_reference {

enum class ErrorKind : std::uint8_t {
  Parsing = 0,
  RateLimitExceeded = 1,
  NoVaultMatched = 2,
  TooManyVaults = 3,
  ItemNotActive = 4,
  NoItemMatched = 5,
  TooManyItems = 6,
  NoMatchingSections = 7,
  FieldNotFound = 8,
  TooManyMatchingFields = 9,
  IncompatibleTotpQueryParameterField = 10,
  UnableToGenerateTotpCode = 11,
  SshKeyMetadataNotFound = 12,
  IncompatibleSshKeyQueryParameterField = 13,
  UnableToParsePrivateKey = 14,
  UnableToFormatPrivateKeyToOpenSsh = 15,
  FileNotFound = 16,
  UnsupportedFileFormat = 17,
  BadInput = 18,
  DataConflict = 19,
  PermissionDenied = 20,
  BadCredentials = 21,
  RequestTimeout = 22,
  DeviceSpecific = 23,
  Transport = 24,
  Internal = 25,
};
inline constexpr int kErrorKindCount = 26;

std::string_view error_kind_name(ErrorKind kind);

class Error {
 public:
  static Error parsing(ParsingError error) { return Error(ErrorKind::Parsing, error); }
  // `operation` is the item service's phrase for what it was doing.
  static Error rate_limit_exceeded(std::string operation) {
    return Error(ErrorKind::RateLimitExceeded, std::move(operation));
  }
  static Error no_vault_matched() { return Error(ErrorKind::NoVaultMatched); }
  static Error too_many_vaults() { return Error(ErrorKind::TooManyVaults); }
  static Error item_not_active() { return Error(ErrorKind::ItemNotActive); }
  static Error no_item_matched() { return Error(ErrorKind::NoItemMatched); }
  static Error too_many_items() { return Error(ErrorKind::TooManyItems); }
  static Error no_matching_sections() { return Error(ErrorKind::NoMatchingSections); }
  static Error field_not_found() { return Error(ErrorKind::FieldNotFound); }
  static Error too_many_matching_fields() { return Error(ErrorKind::TooManyMatchingFields); }
  static Error incompatible_totp_query_parameter_field() {
    return Error(ErrorKind::IncompatibleTotpQueryParameterField);
  }
  static Error unable_to_generate_totp_code(tev_totp::Error error) {
    return Error(ErrorKind::UnableToGenerateTotpCode, error);
  }
  static Error ssh_key_metadata_not_found() { return Error(ErrorKind::SshKeyMetadataNotFound); }
  static Error incompatible_ssh_key_query_parameter_field() {
    return Error(ErrorKind::IncompatibleSshKeyQueryParameterField);
  }
  static Error unable_to_parse_private_key() { return Error(ErrorKind::UnableToParsePrivateKey); }
  static Error unable_to_format_private_key_to_openssh() {
    return Error(ErrorKind::UnableToFormatPrivateKeyToOpenSsh);
  }
  static Error file_not_found() { return Error(ErrorKind::FileNotFound); }
  static Error unsupported_file_format() { return Error(ErrorKind::UnsupportedFileFormat); }
  static Error bad_input(std::string text) { return Error(ErrorKind::BadInput, std::move(text)); }
  static Error data_conflict(std::string text) { return Error(ErrorKind::DataConflict, std::move(text)); }
  static Error permission_denied(std::string text) {
    return Error(ErrorKind::PermissionDenied, std::move(text));
  }
  static Error bad_credentials(std::string text) {
    return Error(ErrorKind::BadCredentials, std::move(text));
  }
  // `context` names what was being attempted.
  static Error request_timeout(std::string context) {
    return Error(ErrorKind::RequestTimeout, std::move(context));
  }
  static Error device_specific(std::string text) {
    return Error(ErrorKind::DeviceSpecific, std::move(text));
  }
  static Error transport(std::string text) { return Error(ErrorKind::Transport, std::move(text)); }
  // The Internal kind carrying `message` unchanged.
  static Error new_internal_error(std::string message) {
    return Error(ErrorKind::Internal, std::move(message));
  }

  // An item-service failure met while `context` was attempted ("unable to
  // retrieve item", ...). Rate limiting keeps the item service's own phrase;
  // the not-active and not-found kinds become this error's own kinds; a
  // timeout carries the context; the kinds with a text carry the context, ": "
  // and the item-service error's text; every other kind is Internal with that
  // text.
  static Error from_tev_sdk_decrypted_item_api_error(tev_sdk_decrypted_item_api::Error error,
                                                     std::string_view context);

  ErrorKind kind() const { return kind_; }
  std::string_view name() const { return error_kind_name(kind_); }
  // The carried values; absent for kinds that carry another type or nothing.
  std::optional<ParsingError> parsing_error() const;
  std::optional<tev_totp::Error> totp_error() const;
  const std::string* text() const { return std::get_if<std::string>(&payload_); }

  // The display text (the parsing error shown by its display text).
  std::string display() const;

  friend bool operator==(const Error&, const Error&) = default;

 private:
  using Payload = std::variant<std::monostate, ParsingError, tev_totp::Error, std::string>;
  explicit Error(ErrorKind kind, Payload payload = {}) : kind_(kind), payload_(std::move(payload)) {}

  ErrorKind kind_;
  Payload payload_;
};

// The message form: the display text, with the parsing error in its log form.
tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& error);
// Debug form: the variant form, e.g. Parsing(InvalidFormat) or BadInput("…").
tev_log::FmtResult log_debug(tev_log::Formatter& f, const Error& error);

}  // namespace tev_sdk_secret_reference

#endif  // TEV_SDK_TEV_SDK_SECRET_REFERENCE_ERROR_H_
