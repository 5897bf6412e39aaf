#include "sdk/tev-sdk-core/error.h"

#include "foundation/tev-base/settings.h"
#include "foundation/tev-json/json_string.h"

namespace tev_sdk_core {

std::string_view error_kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::ServiceAccountTokenParsing: return "ServiceAccountTokenParsing";
    case ErrorKind::Auth: return "Auth";
    case ErrorKind::ItemApi: return "ItemApi";
    case ErrorKind::ResolvingSecretReference: return "ResolvingSecretReference";
    case ErrorKind::ParsingSecretReference: return "ParsingSecretReference";
    case ErrorKind::GeneratingPassword: return "GeneratingPassword";
    case ErrorKind::ParsingPrivateKey: return "ParsingPrivateKey";
    case ErrorKind::InvalidConfiguration: return "InvalidConfiguration";
    case ErrorKind::UpdatingGroupVaultPermissionsError: return "UpdatingGroupVaultPermissionsError";
    case ErrorKind::RevokingGroupVaultPermissionsError: return "RevokingGroupVaultPermissionsError";
    case ErrorKind::GettingGroup: return "GettingGroup";
    case ErrorKind::DesktopSessionExpired: return "DesktopSessionExpired";
    case ErrorKind::RateLimitExceeded: return "RateLimitExceeded";
    case ErrorKind::Internal: return "Internal";
  }
  return "Internal";
}

namespace {
std::string_view phrase(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::ServiceAccountTokenParsing:
      return "invalid service account token, please make sure you provide a valid service "
             "account token as parameter:  ";
    case ErrorKind::Auth: return "authentication error: ";
    case ErrorKind::ResolvingSecretReference: return "error resolving secret reference: ";
    case ErrorKind::ParsingSecretReference: return "the secret reference could not be parsed: ";
    case ErrorKind::GeneratingPassword: return "error generating password: ";
    case ErrorKind::ParsingPrivateKey: return "error parsing private key";
    case ErrorKind::InvalidConfiguration: return "invalid user input: ";
    case ErrorKind::UpdatingGroupVaultPermissionsError: return "error updating group vault permissions: ";
    case ErrorKind::RevokingGroupVaultPermissionsError: return "error revoking group vault permissions: ";
    case ErrorKind::GettingGroup: return "error getting group: ";
    case ErrorKind::ItemApi:
    case ErrorKind::DesktopSessionExpired:
    case ErrorKind::RateLimitExceeded:
    case ErrorKind::Internal: return "";
  }
  return "";
}
}  // namespace

std::string Error::display() const {
  if (kind_ == ErrorKind::Internal) {
    std::string text = "an internal error occurred, please contact Tevora at ";
    text.append(tev::settings::kSupportEmail).append(" or ").append(tev::settings::kSupportCommunityUrl);
    return text.append(": ").append(detail_);
  }
  std::string text(phrase(kind_));
  return text.append(detail_);
}

std::string Error::to_json() const {
  std::string out;
  out.reserve(128);
  out.append("{\"name\":");
  tev_json::append_json_string(out, name());
  out.append(",\"message\":");
  tev_json::append_json_string(out, display());
  out.push_back('}');
  return out;
}

std::string log_text(const Error& error) {
  if (error.kind() == ErrorKind::Internal) return error.detail();
  return error.display();
}

tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& error) {
  return f.write_str(error.display());
}

}  // namespace tev_sdk_core
