#include "sdk/tev-sdk-secret-reference/error.h"

#include "sdk/tev-sdk-decrypted-item-api/error.h"

namespace tev_sdk_secret_reference {

std::string_view error_kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Parsing: return "Parsing";
    case ErrorKind::RateLimitExceeded: return "RateLimitExceeded";
    case ErrorKind::NoVaultMatched: return "NoVaultMatched";
    case ErrorKind::TooManyVaults: return "TooManyVaults";
    case ErrorKind::ItemNotActive: return "ItemNotActive";
    case ErrorKind::NoItemMatched: return "NoItemMatched";
    case ErrorKind::TooManyItems: return "TooManyItems";
    case ErrorKind::NoMatchingSections: return "NoMatchingSections";
    case ErrorKind::FieldNotFound: return "FieldNotFound";
    case ErrorKind::TooManyMatchingFields: return "TooManyMatchingFields";
    case ErrorKind::IncompatibleTotpQueryParameterField: return "IncompatibleTotpQueryParameterField";
    case ErrorKind::UnableToGenerateTotpCode: return "UnableToGenerateTotpCode";
    case ErrorKind::SshKeyMetadataNotFound: return "SshKeyMetadataNotFound";
    case ErrorKind::IncompatibleSshKeyQueryParameterField: return "IncompatibleSshKeyQueryParameterField";
    case ErrorKind::UnableToParsePrivateKey: return "UnableToParsePrivateKey";
    case ErrorKind::UnableToFormatPrivateKeyToOpenSsh: return "UnableToFormatPrivateKeyToOpenSsh";
    case ErrorKind::FileNotFound: return "FileNotFound";
    case ErrorKind::UnsupportedFileFormat: return "UnsupportedFileFormat";
    case ErrorKind::BadInput: return "BadInput";
    case ErrorKind::DataConflict: return "DataConflict";
    case ErrorKind::PermissionDenied: return "PermissionDenied";
    case ErrorKind::BadCredentials: return "BadCredentials";
    case ErrorKind::RequestTimeout: return "RequestTimeout";
    case ErrorKind::DeviceSpecific: return "DeviceSpecific";
    case ErrorKind::Transport: return "Transport";
    case ErrorKind::Internal: break;
  }
  return "Internal";
}

Error Error::from_tev_sdk_decrypted_item_api_error(tev_sdk_decrypted_item_api::Error error, std::string_view context) {
  using In = tev_sdk_decrypted_item_api::ErrorKind;
  auto context_text = [&] {
    std::string text(context);
    text.append(": ").append(tev_log::to_log_string(error));
    return text;
  };
  switch (error.kind()) {
    case In::RateLimited: return rate_limit_exceeded(error.text());
    case In::ItemNotInAllowedState: return item_not_active();
    case In::ItemNotFound: return no_item_matched();
    case In::VaultNotFound: return no_vault_matched();
    case In::FileNotFound: return file_not_found();
    case In::BadInput: return bad_input(context_text());
    case In::DataConflict: return data_conflict(context_text());
    case In::Forbidden: return permission_denied(context_text());
    case In::BadCredentials: return bad_credentials(context_text());
    case In::RequestTimeout: return request_timeout(std::string(context));
    case In::DeviceSpecific: return device_specific(context_text());
    case In::RequestLibrary: return transport(context_text());
    default: return new_internal_error(context_text());
  }
}

std::optional<ParsingError> Error::parsing_error() const {
  if (const auto* e = std::get_if<ParsingError>(&payload_)) return *e;
  return std::nullopt;
}

std::optional<tev_totp::Error> Error::totp_error() const {
  if (const auto* e = std::get_if<tev_totp::Error>(&payload_)) return *e;
  return std::nullopt;
}

namespace {

// The fixed text of a kind that carries nothing.
std::string_view fixed_text(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::NoVaultMatched: return "no vault matched the secret reference query";
    case ErrorKind::TooManyVaults: return "more than one vault matched the secret reference query";
    case ErrorKind::ItemNotActive: return "item is not in an active state";
    case ErrorKind::NoItemMatched: return "no item matched the secret reference query";
    case ErrorKind::TooManyItems: return "more than one item matched the secret reference query";
    case ErrorKind::NoMatchingSections: return "no section matched the secret reference";
    case ErrorKind::FieldNotFound: return "the specified field cannot be found within the item";
    case ErrorKind::TooManyMatchingFields: return "more than one field matched the secret reference";
    case ErrorKind::IncompatibleTotpQueryParameterField:
      return "TOTP attribute can only be applied to TOTP-type fields";
    case ErrorKind::SshKeyMetadataNotFound:
      return "unable to retrieve SSH Key field, verify that private key isn't malformed";
    case ErrorKind::IncompatibleSshKeyQueryParameterField:
      return "SSH key formatting can only be applied to a private key field";
    case ErrorKind::UnableToParsePrivateKey:
      return "unable to properly parse private key, verify that private key isn't malformed";
    case ErrorKind::UnableToFormatPrivateKeyToOpenSsh: return "unable to format private key to OpenSSH format";
    case ErrorKind::FileNotFound: return "file couldn't be found";
    case ErrorKind::UnsupportedFileFormat:
      return "unable to retrieve file content, currently only text files are supported";
    default: return {};
  }
}

// `display` picks the display text of a carried parsing error over its log form.
tev_log::FmtResult write_error(tev_log::Formatter& f, const Error& error, bool display) {
  switch (error.kind()) {
    case ErrorKind::Parsing: {
      const ParsingError parsing = *error.parsing_error();
      if (!f.write_str("the secret reference could not be parsed: ")) return false;
      return display ? f.write_str(parsing_error_display_text(parsing)) : log_format(f, parsing);
    }
    case ErrorKind::UnableToGenerateTotpCode:
      return f.write_str("TOTP code could not be generated: ") && log_format(f, *error.totp_error());
    case ErrorKind::RateLimitExceeded:
      return f.write_str(*error.text()) && f.write_str(": rate limit exceeded");
    case ErrorKind::RequestTimeout:
      return f.write_str(*error.text()) && f.write_str(": request timeout");
    case ErrorKind::BadInput:
    case ErrorKind::DataConflict:
    case ErrorKind::PermissionDenied:
    case ErrorKind::BadCredentials:
    case ErrorKind::DeviceSpecific:
    case ErrorKind::Transport:
    case ErrorKind::Internal:
      return f.write_str(*error.text());
    default:
      return f.write_str(fixed_text(error.kind()));
  }
}

}  // namespace

std::string Error::display() const {
  std::string out;
  tev_log::StringFormatter f(out);
  (void)write_error(f, *this, true);
  return out;
}

tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& error) {
  return write_error(f, error, false);
}

tev_log::FmtResult log_debug(tev_log::Formatter& f, const Error& error) {
  if (const auto parsing = error.parsing_error()) {
    return f.write_str(error.name()) && f.write_char('(') && log_debug(f, *parsing) && f.write_char(')');
  }
  if (const auto totp = error.totp_error()) return tev_log::write_tuple_variant(f, error.name(), *totp);
  if (const std::string* text = error.text()) {
    return f.write_str(error.name()) && f.write_char('(') && tev_log::write_debug_str(f, *text) &&
           f.write_char(')');
  }
  return tev_log::write_unit_variant(f, error.name());
}

}  // namespace tev_sdk_secret_reference
