#include "foundation/tev-json/json_map.h"

#include <optional>

namespace tev_json::internal {

tev::Result<void, Error> read_map_impl(Deserializer& d, std::string_view expected, void* ctx,
                                       tev::Result<void, Error> (*member)(void*, std::string, Deserializer&)) {
  TEV_ASSIGN_OR_RETURN(Peek p, d.peek());
  if (p != Peek::Object) return tev::Err(d.invalid_type(expected));
  TEV_TRY(d.enter_object());
  auto body = [&]() -> tev::Result<void, Error> {
    for (;;) {
      TEV_ASSIGN_OR_RETURN(std::optional<std::string> key, d.next_key());
      if (!key.has_value()) return {};
      TEV_TRY(member(ctx, std::move(*key), d));
    }
  }();
  // The closing brace is read even after a failure, so that an unplaced
  // failure gets the position reached there (as records and lists do).
  auto end = d.leave_object();
  if (!body.has_value()) return tev::Err(d.place(std::move(body).error()));
  if (!end.has_value()) return tev::Err(d.place(std::move(end).error()));
  return {};
}

}  // namespace tev_json::internal
