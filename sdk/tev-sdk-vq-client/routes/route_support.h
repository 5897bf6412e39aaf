// What the route functions share: the JSON body of a route (the record
// written into the request, or the writer's failure under the route's
// context, before anything is sent) and the sending of a built request.
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_ROUTE_SUPPORT_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_ROUTE_SUPPORT_H_

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_writer.h"
#include "sdk/tev-sdk-vq-client/authenticated_client.h"
#include "sdk/tev-sdk-vq-client/error.h"
#include "sdk/tev-sdk-vq-client/request_builder.h"

namespace tev_sdk_vq_client::routes {

// The vault and group routes' context; the item-share routes use their own.
inline constexpr std::string_view kRequestBodyContext = "when serializing request body";
inline constexpr std::string_view kShareBodyContext = "when serializing body";

// A bare JSON array of the records, written without copying them.
template <class T>
struct JsonArray {
  std::span<const T> items;
};
template <class T>
void write_json(tev_json::Writer& w, const JsonArray<T>& array) {
  w.begin_array();
  for (const T& item : array.items) tev_json::write(w, item);
  w.end_array();
}

template <class T>
tev::Result<RequestBuilder, Error> with_json_body(RequestBuilder builder, const T& record, std::string_view context) {
  tev::Result<std::string, tev_json::Error> text = tev_json::to_json_string(record);
  if (!text.has_value()) return tev::Err(Error::to_internal_error(context, text.error()));
  const std::string& json = text.value();
  return std::move(builder).with_body(Bytes(json.begin(), json.end()));
}

// "a,b,c": ids joined by "," in the order given.
template <class Range>
std::string joined_ids(const Range& ids) {
  std::string out;
  for (const auto& id : ids) {
    if (!out.empty()) out += ',';
    out += id.as_str();
  }
  return out;
}

// Sends a request whose building may have failed; a failure sends nothing.
template <class T>
tev_async::Task<tev::Result<T, Error>> send_built(const AuthenticatedVqClient& client,
                                                  tev::Result<RequestBuilder, Error> request) {
  if (!request.has_value()) co_return tev::Err(std::move(request).error());
  co_return co_await client.request<T>(std::move(request).value());
}

// As send_built, for the routes whose reply is {"success":1}.
inline tev_async::Task<tev::Result<void, Error>> send_built_for_success(const AuthenticatedVqClient& client,
                                                                        tev::Result<RequestBuilder, Error> request) {
  if (!request.has_value()) co_return tev::Err(std::move(request).error());
  co_return co_await client.request_without_response(std::move(request).value());
}

}  // namespace tev_sdk_vq_client::routes

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_ROUTE_SUPPORT_H_
