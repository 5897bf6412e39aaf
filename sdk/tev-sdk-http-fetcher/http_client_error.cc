/*
 * Turns a client error into text in two ways. `display` gives the full wording, with the URL when
 * there is one, while `log_format` gives fixed wording for some kinds and otherwise passes the
 * display text through URL redaction before writing it.
 */
#include "sdk/tev-sdk-http-fetcher/http_client_error.h"

#include "foundation/tev-log/platform_forms.h"
#include "foundation/tev-log/redaction.h"

namespace tev_sdk_http_fetcher {

std::string HttpClientError::display() const {
  std::string text;
  switch (kind_) {
    case Kind::Builder: text = "builder error"; break;
    case Kind::Request: text = "error sending request"; break;
    case Kind::Redirect: text = "error following redirect"; break;
    case Kind::Status: {
      text = status_ >= 400 && status_ <= 499 ? "HTTP status client error (" : "HTTP status server error (";
      if (reason_) {
        // Splits the code into three digits, so 404 gives '4', '0', '4'; the final 0 ends the
        // string for `append`.
        char digits[4] = {char('0' + status_ / 100 % 10), char('0' + status_ / 10 % 10), char('0' + status_ % 10), 0};
        std::string escaped;
        tev_log::StringFormatter ef(escaped);
        (void)tev_log::write_debug_str(ef, *reason_);
        // The debug form comes wrapped in quotes; `substr` drops the first and last character and
        // keeps the escapes inside.
        text.append(digits).append(" ").append(escaped.substr(1, escaped.size() - 2));
      } else {
        text += tev_log::to_log_string(tev_log::HttpStatusCode{status_});
      }
      text += ")";
      break;
    }
    case Kind::Body: text = "request or response body error"; break;
    case Kind::Decode: text = "error decoding response body"; break;
    case Kind::Upgrade: text = "error upgrading connection"; break;
  }
  if (url_) text.append(" for url (").append(*url_).append(")");
  if (too_long_) text.append(": ").append(kReplyTooLong);
  return text;
}

tev_log::FmtResult log_format(tev_log::Formatter& f, const HttpClientError& e) {
  using Kind = HttpClientError::Kind;
  switch (e.kind()) {
    // These kinds return early with text that holds neither the URL nor the causes, so they need
    // no redaction.
    case Kind::Builder: return f.write_str("bad data provided to builder");
    case Kind::Body:
      if (e.is_reply_too_long()) return f.write_str("request or response body error: ") && f.write_str(kReplyTooLong);
      return f.write_str("request or response body error");
    case Kind::Decode: return f.write_str("error decoding response body");
    default: break;
  }
  std::string text;
  if (e.is_connect() && tev_log::unredact_logs_for(tev_log::RedactionCategory::Http)) {
    text = "failed connecting to host: " + e.display() + "\n";
    for (const auto& cause : e.causes()) text += "caused by: " + cause + "\n";
  } else {
    text = e.display();
  }
  // Runs after the causes are joined, so a URL repeated inside a cause is replaced too.
  if (e.url()) text = tev_log::redact_urls_in_error(text, *e.url());
  return f.write_str(text);
}

}  // namespace tev_sdk_http_fetcher
