/*
 * Turns method values into names and transport methods, collects the parts of a request through
 * chained setters, and holds the checks run before a URL is built. The setters work on an expiring
 * builder, change it in place and pass it on by move, so a chain ends in one finished value. The
 * checks stop at the first failure and return it as an internal error, leaving their input
 * unchanged. They refuse characters instead of escaping them.
 */
#include "sdk/tev-sdk-vq-client/request_builder.h"

namespace tev_sdk_vq_client {
namespace {

bool is_segment_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.';
}

// The cast matters where char is signed: the byte 0xC3 would be negative there, compare below 0x20
// and be refused. With it, bytes from 0x80 up pass, and so does an empty text.
bool is_query_text(std::string_view text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F || c == '&' || c == '=' || c == '#' || c == '?' || c == '%') return false;
  }
  return true;
}

}  // namespace

std::string_view Method::name() const {
  if (!standard_.has_value()) return extension_;
  switch (*standard_) {
    case StandardMethod::Options: return "OPTIONS";
    case StandardMethod::Get: return "GET";
    case StandardMethod::Post: return "POST";
    case StandardMethod::Put: return "PUT";
    case StandardMethod::Delete: return "DELETE";
    case StandardMethod::Head: return "HEAD";
    case StandardMethod::Trace: return "TRACE";
    case StandardMethod::Connect: return "CONNECT";
    case StandardMethod::Patch: return "PATCH";
  }
  return extension_;
}

bool Method::carries_body() const {
  // An extension has no standard_ value, so one named "POST" carries no body either.
  return is(StandardMethod::Post) || is(StandardMethod::Put) || is(StandardMethod::Patch);
}

std::optional<tev_sdk_http_fetcher::Method> Method::to_fetcher_method() const {
  using tev_sdk_http_fetcher::Method;
  if (!standard_.has_value()) return std::nullopt;
  switch (*standard_) {
    case StandardMethod::Get: return Method::Get;
    case StandardMethod::Post: return Method::Post;
    case StandardMethod::Put: return Method::Put;
    case StandardMethod::Delete: return Method::Delete;
    case StandardMethod::Patch: return Method::Patch;
    // Options, Head, Trace and Connect end here, and validate turns the empty result into its
    // error.
    default: return std::nullopt;
  }
}

RequestBuilder RequestBuilder::with_headers(HeaderMap more) && {
  // Map keys are const, so the name is copied and only the value moves.
  for (auto& [name, value] : more) headers.insert_or_assign(name, std::move(value));
  return std::move(*this);
}

RequestBuilder RequestBuilder::with_query_parameters(std::vector<QueryPair> pairs) && {
  query_parameters.insert(query_parameters.end(), std::make_move_iterator(pairs.begin()),
                          std::make_move_iterator(pairs.end()));
  return std::move(*this);
}

RequestBuilder RequestBuilder::as_read() && {
  reads_only = true;
  return std::move(*this);
}

RequestBuilder RequestBuilder::with_body(Bytes bytes) && {
  body = std::move(bytes);
  return std::move(*this);
}

tev::Result<void, Error> validate(const Method& method, std::span<const std::uint8_t> body) {
  // The method is judged before the body, so CONNECT with a body is reported as an unsupported
  // method.
  if (!method.to_fetcher_method().has_value()) return tev::Err(Error::new_internal_error("unsupported http method"));
  if (!body.empty() && !method.carries_body())
    return tev::Err(Error::new_internal_error("request body unsupported for http method"));
  return {};
}

tev::Result<void, Error> check_path(std::span<const std::string> path) {
  for (const std::string& segment : path) {
    // Only a whole segment of one or two dots is refused; "a..b" passes.
    bool plain = !segment.empty() && segment != "." && segment != "..";
    for (char c : segment) plain = plain && is_segment_char(c);
    if (!plain) return tev::Err(Error::new_internal_error("invalid request path segment"));
  }
  return {};
}

tev::Result<void, Error> check_query(std::span<const QueryPair> query) {
  for (const QueryPair& pair : query) {
    if (!is_query_text(pair.first) || !is_query_text(pair.second))
      return tev::Err(Error::new_internal_error("invalid request query"));
  }
  return {};
}

tev_sdk_http_fetcher::Headers to_fetcher_headers(const HeaderMap& headers) {
  return tev_sdk_http_fetcher::Headers(headers.begin(), headers.end());
}

}  // namespace tev_sdk_vq_client
