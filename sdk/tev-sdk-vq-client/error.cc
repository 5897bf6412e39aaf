/*
 * Turns a transport failure into one Error and writes the wording of each kind. from() looks for
 * an HTTP client failure, then a host fetcher failure, then a status, and takes what is left as a
 * plain message. display() goes through to_log_string to log_format, so users and logs get the
 * same words.
 */
#include "sdk/tev-sdk-vq-client/error.h"

#include "foundation/tev-log/platform_forms.h"

namespace tev_sdk_vq_client {

Error Error::from(const tev_sdk_http_fetcher::Error& transport) {
  if (const auto* client = transport.http_client()) {
    Error e = request_library("HTTP library: " + tev_log::to_log_string(*client));
    // request_library() takes only a text, so the flag is set afterwards. It counts in operator==:
    // two errors with equal texts but different flags are unequal.
    e.reply_too_long_ = client->is_reply_too_long();
    return e;
  }
  if (transport.is_host_fetcher())
    return request_library("request functionality injected by the host caused an issue");
  if (const auto* status = transport.status()) {
    switch (status->code) {
      case 400: return new_internal_error("bad request");
      case 401: return of(Kind::Unauthorized);
      case 403: return of(Kind::Forbidden);
      case 404: return of(Kind::NotFound);
      case 408: return of(Kind::RequestTimeout);
      case 409: return of(Kind::Conflict);
      case 429: return of(Kind::RateLimitExceeded);
      case 500: return new_internal_error("internal server error");
      // The number survives only in the text: 410 becomes Internal with "unexpected status code in
      // response: 410 Gone".
      default:
        return new_internal_error("unexpected status code in response: " +
                                  tev_log::to_log_string(tev_log::HttpStatusCode{status->code}));
    }
  }
  // Relies on the checks above having returned for the other forms, since message() is
  // dereferenced unchecked.
  return new_internal_error(transport.message()->text);
}

std::string Error::display() const { return tev_log::to_log_string(*this); }

tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& e) {
  using Kind = Error::Kind;
  switch (e.kind()) {
    case Kind::NotFound: return f.write_str("resource not found");
    case Kind::Conflict:
      return f.write_str("a conflict occurred on the server. this usually happens due to a race condition in requests");
    case Kind::Forbidden: return f.write_str("you don't have the right permissions to access this resource");
    case Kind::Unauthorized: return f.write_str("you are not authenticated");
    case Kind::RequestTimeout: return f.write_str("request timeout");
    case Kind::RateLimitExceeded: return f.write_str("rate limit exceeded");
    // The && writes the detail only if the prefix was written; a failed write is returned to the
    // caller.
    case Kind::ThrottleToken:
      return f.write_str("bad service account token, please rotate it: ") && f.write_str(e.text());
    case Kind::DeviceSpecific:
      return f.write_str("the encountered problem is specific to your current device: ") && f.write_str(e.text());
    case Kind::RequestLibrary:
      return f.write_str(
                 "request library compatibility issue, check that the your environment uses compatible versions: ") &&
             f.write_str(e.text());
    case Kind::DesktopSessionExpired: return f.write_str("DesktopSessionExpired");
    case Kind::Internal: return f.write_str(e.text());
  }
  // Reached only by a value outside the enum. Without a default label, compilers can warn when a
  // new kind has no case.
  return false;
}

}  // namespace tev_sdk_vq_client
