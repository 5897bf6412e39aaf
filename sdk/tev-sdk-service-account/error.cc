/*
 * Builds the fixed message for each kind of error, adding the carried text for InvalidFormat
 * alone, and logs that same message.
 */
#include "sdk/tev-sdk-service-account/error.h"

namespace tev_sdk_service_account {

std::string Error::message() const {
  switch (kind_) {
    case Kind::InvalidFormat:
      return "service account token had invalid format, please create another token: " + format_text_;
    case Kind::Base64Decoding:
      return "service account token base64 decoding failed, please create another token";
    case Kind::Deserialization:
      // Leaves the switch for the return below, which also gives the function a result on every
      // path.
      break;
  }
  return "service account deserialization failed, please create another token";
}

tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& e) { return f.write_str(e.message()); }

}  // namespace tev_sdk_service_account
