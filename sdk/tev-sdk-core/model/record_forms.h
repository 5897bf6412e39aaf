// Small reading and writing forms shared by the host-facing records: unit
// enumerations written as their spelling, lists whose null means empty, and
// RFC 3339 timestamps.
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_RECORD_FORMS_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_RECORD_FORMS_H_

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-time/rfc3339.h"

namespace tev_sdk_core::model::internal {

// A unit enumeration whose values are numbered 0..N-1 in the order of their
// spellings: "Name" or {"Name": null}; `fallback` (a catch-all value) takes
// every unknown name, otherwise an unknown name is the unknown-variant error.
template <class E>
tev::Result<E, tev_json::Error> read_spelled(tev_json::Deserializer& d, std::string_view enum_name,
                                             std::span<const std::string_view> names,
                                             std::optional<E> fallback = std::nullopt) {
  tev_json::Variants variants{enum_name, names};
  if (fallback.has_value()) variants.fallback = static_cast<std::size_t>(*fallback);
  TEV_ASSIGN_OR_RETURN(std::size_t index, tev_json::read_unit_enum(d, variants));
  return static_cast<E>(index);
}

// The spelling of a value numbered like the names above.
template <class E>
std::string_view spelling_of(E value, std::span<const std::string_view> names) {
  const auto index = static_cast<std::size_t>(value);
  return index < names.size() ? names[index] : std::string_view();
}

// A list that must be present but reads null as the empty list.
template <class T>
tev::Result<std::vector<T>, tev_json::Error> read_nullable_list(tev_json::Deserializer& d) {
  TEV_ASSIGN_OR_RETURN(std::optional<std::vector<T>> list, tev_json::read<std::optional<std::vector<T>>>(d));
  if (!list.has_value()) return std::vector<T>();
  return std::move(*list);
}

// An object with one member per map entry, in the map's own order.
template <class Map>
void write_keyed(tev_json::Writer& w, const Map& map) {
  w.begin_object();
  for (const auto& [key, value] : map) w.field(key, value);
  w.end_object();
}

// Gives every tag member of an object (`spec.tag`) that holds an unsigned
// integer the name of the variant at that position; a position past the
// last variant is the reader's invalid-value error.
tev::Result<void, tev_json::Error> name_indexed_tags(tev_json::Value& value, const tev_json::AdjacentTagging& spec);
// True when `value` is an object none of whose tag members holds an unsigned
// integer (name_indexed_tags would leave it as it is).
bool names_only_tags(const tev_json::Value* value, const tev_json::AdjacentTagging& spec);

// An enumeration with data whose tag may, in the object form too, be the
// variant's position instead of its name. The value is read whole first.
template <class T, class F>
tev::Result<T, tev_json::Error> read_adjacently_tagged_by_name_or_index(tev_json::Deserializer& d,
                                                                       const tev_json::AdjacentTagging& spec,
                                                                       F&& read_content) {
  // Over a buffered value whose tags are all names there is nothing to
  // rename: read it in place instead of a copy (the reader places no error).
  if (tev_json::ValueDeserializer* buffered = d.as_value(); buffered != nullptr && names_only_tags(buffered->current(), spec))
    return tev_json::read_adjacently_tagged<T>(d, spec, std::forward<F>(read_content));
  // A tentative text reading may read it straight: it succeeds only where the
  // tags are names, and then the whole value would have read alike.
  if (tev_json::TextDeserializer* text = d.as_text(); text != nullptr && text->tentative())
    return tev_json::read_adjacently_tagged<T>(d, spec, std::forward<F>(read_content));
  TEV_ASSIGN_OR_RETURN(tev_json::Value value, d.read_value());
  if (auto named = name_indexed_tags(value, spec); !named.has_value()) return tev::Err(d.place(std::move(named).error()));
  tev_json::ValueDeserializer inner(value);
  auto result = tev_json::read_adjacently_tagged<T>(inner, spec, std::forward<F>(read_content));
  if (!result.has_value()) return tev::Err(d.place(std::move(result).error()));
  return result;
}

// A JSON string holding an RFC 3339 date-time; a text that does not parse is
// the reader's error with the parser's message.
tev::Result<tev_time::Rfc3339Timestamp, tev_json::Error> read_timestamp(tev_json::Deserializer& d);
// The member `key` holding the timestamp's RFC 3339 text.
void write_timestamp(tev_json::Writer& w, std::string_view key, const tev_time::Rfc3339Timestamp& timestamp);

}  // namespace tev_sdk_core::model::internal

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_RECORD_FORMS_H_
