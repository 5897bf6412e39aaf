/*
 * Holds the fetcher's shared helpers: method names, the log form of its errors, the header checks,
 * and the default way to send a shared body, which ends in the virtual `request`.
 */
#include "sdk/tev-sdk-http-fetcher/http_fetcher.h"

namespace tev_sdk_http_fetcher {

std::string_view method_name(Method method) {
  switch (method) {
    case Method::Get: return "GET";
    case Method::Post: return "POST";
    case Method::Put: return "PUT";
    case Method::Delete: return "DELETE";
    case Method::Patch: return "PATCH";
    case Method::Head: return "HEAD";
    case Method::Options: return "OPTIONS";
  }
  return "GET";
}

tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& e) {
  if (const auto* client = e.http_client()) return tev_log::write_tuple_variant(f, "HttpClient", *client);
  if (e.is_host_fetcher()) return tev_log::write_unit_variant(f, "HostFetcher");
  if (const auto* status = e.status()) return tev_log::write_tuple_variant(f, "Status", status->code);
  // The other three alternatives have been ruled out above, so `message()` points to a value here.
  return tev_log::write_tuple_variant(f, "Message", std::string_view(e.message()->text));
}

bool is_valid_header_name(std::string_view name) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    const bool tchar = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
    if (!tchar) return false;
  }
  return true;
}

bool is_valid_header_value(std::string_view value) {
  // Read as unsigned, since a signed char would make bytes such as 0xC3 negative and reject them
  // as control characters.
  for (unsigned char c : value)
    if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
  return true;
}

tev_async::Task<tev::Result<Bytes, Error>> HttpFetcher::request_shared_body(HttpRequest request,
                                                                          std::shared_ptr<const Bytes> body) {
  // The copy is made when this is called, not when the task is awaited; a null `body` replaces any
  // earlier body with an empty one.
  request.body = body ? *body : Bytes();
  return this->request(std::move(request));
}

}  // namespace tev_sdk_http_fetcher
