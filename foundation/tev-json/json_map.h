// Objects read as maps: every member's name is a key, its value read by the
// caller.
//
//   std::unordered_map<std::string, std::int64_t> versions;
//   TEV_TRY(tev_json::read_map(d, "a map", [&](std::string key, tev_json::Deserializer& value)
//                                              -> tev::Result<void, tev_json::Error> {
//     TEV_ASSIGN_OR_RETURN(std::int64_t v, tev_json::read<std::int64_t>(value));
//     versions.insert_or_assign(std::move(key), v);   // a repeated name: the later value
//     return {};
//   }));
//
// Anything but an object fails with "invalid type: ..., expected <expected>";
// the first failing member fails the map.
#ifndef TEV_FOUNDATION_TEV_JSON_JSON_MAP_H_
#define TEV_FOUNDATION_TEV_JSON_JSON_MAP_H_

#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_error.h"
#include "foundation/tev-json/json_reader.h"

namespace tev_json {

namespace internal {
tev::Result<void, Error> read_map_impl(Deserializer& d, std::string_view expected, void* ctx,
                                       tev::Result<void, Error> (*member)(void*, std::string, Deserializer&));
}  // namespace internal

// `member(std::string key, Deserializer& value) -> tev::Result<void, Error>`
// must read or skip the value.
template <class F>
tev::Result<void, Error> read_map(Deserializer& d, std::string_view expected, F&& member) {
  using Fn = std::remove_reference_t<F>;
  return internal::read_map_impl(d, expected, static_cast<void*>(&member),
                                 [](void* ctx, std::string key, Deserializer& value) -> tev::Result<void, Error> {
                                   return (*static_cast<Fn*>(ctx))(std::move(key), value);
                                 });
}

}  // namespace tev_json

#endif  // TEV_FOUNDATION_TEV_JSON_JSON_MAP_H_
