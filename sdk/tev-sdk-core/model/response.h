// The outcome of one element of a batch: {"content": T or null, "error": E or null}.
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_RESPONSE_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_RESPONSE_H_

#include <optional>
#include <string_view>
#include <utility>

#include "foundation/tev-json/json_writer.h"

namespace tev_sdk_core::model {

// The content of an element whose success carries nothing; written as null.
struct Empty {
  friend bool operator==(Empty, Empty) { return true; }
};
inline void write_json(tev_json::Writer& w, Empty) { w.null(); }

template <class T, class E>
struct Response {
  std::optional<T> content;
  std::optional<E> error;

  static Response success(T value) { return Response{std::move(value), std::nullopt}; }
  static Response failure(E why) { return Response{std::nullopt, std::move(why)}; }

  friend bool operator==(const Response&, const Response&) = default;
};

// Both keys always, "content" first.
template <class T, class E>
void write_json(tev_json::Writer& w, const Response<T, E>& response) {
  w.begin_object();
  w.field("content", response.content);
  w.field("error", response.error);
  w.end_object();
}

namespace internal {
// An error enumeration with an adjacent tag: {"type": tag} for a variant
// without data, {"type": tag, "message": text} for one with a message.
inline void write_tagged_error(tev_json::Writer& w, std::string_view type, const std::optional<std::string>& message) {
  w.begin_object();
  w.field("type", type);
  if (message.has_value()) w.field("message", *message);
  w.end_object();
}
}  // namespace internal

}  // namespace tev_sdk_core::model

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_RESPONSE_H_
