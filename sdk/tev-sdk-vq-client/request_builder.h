// RequestBuilder: one request to the server before it is sent.
//
//   RequestBuilder request = RequestBuilder(StandardMethod::Post, {"api", "v1", "vault", vault_id})
//                                .with_query_parameters({{"attrs", "accessors,combined-access"}})
//                                .with_body(std::move(json));
//   request.encrypt_body = false;   // routes set the two switches directly
//
// A route that only reads says so where it is defined (`.as_read()`), whatever
// its method; every other request is taken to change data.
//
// The request paths consume it: `validate` checks the method and body, the
// path and query checks refuse texts that could change what the URL says,
// then format_url builds the URL. Header names are exact texts with one value
// each; a later insertion replaces an earlier value; the map promises no order.
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_REQUEST_BUILDER_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_REQUEST_BUILDER_H_

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/tev-base/result.h"
#include "sdk/tev-sdk-api-url-formatting/format_url.h"
#include "sdk/tev-sdk-http-fetcher/http_fetcher.h"
#include "sdk/tev-sdk-vq-client/error.h"

namespace tev_sdk_vq_client {

using Bytes = std::vector<std::uint8_t>;
using HeaderMap = std::map<std::string, std::string, std::less<>>;
using QueryPair = tev_sdk_api_url_formatting::QueryPair;

enum class StandardMethod : std::uint8_t { Options, Get, Post, Put, Delete, Head, Trace, Connect, Patch };

// An HTTP method: a standard one, or an extension method with its own name.
class Method {
 public:
  Method(StandardMethod standard) : standard_(standard) {}  // NOLINT: a standard method is a method
  static Method extension(std::string name) { return Method(std::move(name)); }

  // The standard method, or none for an extension.
  std::optional<StandardMethod> standard() const { return standard_; }
  bool is(StandardMethod m) const { return standard_ == m; }
  // "GET", "POST", ..., or the extension's name.
  std::string_view name() const;
  // POST, PUT or PATCH: the methods that carry a body.
  bool carries_body() const;
  // The transport's method; none for the methods that validate refuses.
  std::optional<tev_sdk_http_fetcher::Method> to_fetcher_method() const;

  friend bool operator==(const Method&, const Method&) = default;

 private:
  explicit Method(std::string extension) : extension_(std::move(extension)) {}
  std::optional<StandardMethod> standard_;
  std::string extension_;
};

struct RequestBuilder {
  Method method;
  std::vector<std::string> path;
  std::vector<QueryPair> query_parameters;
  HeaderMap headers;
  Bytes body;
  bool encrypt_body = true;      // encrypt a POST, PUT or PATCH body with the session key
  bool decrypt_response = true;  // decrypt the reply with the session key
  // The most reply body bytes accepted; past it the transfer stops and the
  // request fails (Error::reply_too_long).
  std::uint64_t max_reply_bytes = tev_sdk_http_fetcher::kMaxReplyBytes;
  // The route only reads, whatever its method: the request may go out on a
  // kept connection, and when that connection dies before any reply byte it
  // is sent once more on a new one, signed anew. Off (the default), the
  // request may change data: it goes out once, on a new connection.
  bool reads_only = false;

  RequestBuilder(Method m, std::vector<std::string> segments) : method(std::move(m)), path(std::move(segments)) {}

  // Marks the route a read (reads_only).
  RequestBuilder as_read() &&;

  // Each pair replaces a header of the same name.
  RequestBuilder with_headers(HeaderMap more) &&;
  // Appended after the pairs already there; keys may repeat.
  RequestBuilder with_query_parameters(std::vector<QueryPair> pairs) &&;
  RequestBuilder with_body(Bytes bytes) &&;
};

// GET, POST, PUT, DELETE and PATCH only ("unsupported http method"); a body
// only with POST, PUT or PATCH ("request body unsupported for http method").
[[nodiscard]] tev::Result<void, Error> validate(const Method& method, std::span<const std::uint8_t> body);

// Path segments are plain identifiers: not empty, ".", "..", and only
// A-Z a-z 0-9 _ - . ("invalid request path segment").
[[nodiscard]] tev::Result<void, Error> check_path(std::span<const std::string> path);
// Query keys and values hold no "&", "=", "#", "?", "%", blank or control
// character ("invalid request query").
[[nodiscard]] tev::Result<void, Error> check_query(std::span<const QueryPair> query);

// The map as the transport takes it.
tev_sdk_http_fetcher::Headers to_fetcher_headers(const HeaderMap& headers);

}  // namespace tev_sdk_vq_client

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_REQUEST_BUILDER_H_
