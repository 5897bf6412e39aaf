/*
 * Replaces numeric variant tags with names in a JSON value that has already been read, so that the
 * tagged reader run on it next meets names only, and forwards timestamp reading and writing. The
 * two tag functions must keep the same test for a numeric tag, since one decides whether the
 * other's pass can be skipped.
 */
#include "sdk/tev-sdk-core/model/record_forms.h"

#include "vq/tev-vq-types/record_values.h"

#include <string>

namespace tev_sdk_core::model::internal {

tev::Result<void, tev_json::Error> name_indexed_tags(tev_json::Value& value, const tev_json::AdjacentTagging& spec) {
  if (!value.is_object()) return {};
  const auto& names = spec.variants.names;
  for (tev_json::Member& member : value.as_object()) {
    // There is no stop at the first match: repeated tags are all renamed and stay in the object
    // for the tagged reader to judge.
    if (member.key != spec.tag || !member.value.is_number() || !member.value.as_number().is_unsigned()) continue;
    const std::uint64_t index = member.value.as_number().u64();
    // With three names, 2 becomes the third name and 3 is refused.
    if (index >= names.size()) {
      return tev::Err(tev_json::Error::invalid_value(tev_json::Unexpected::unsigned_integer(index),
                                                     "variant index 0 <= i < " + std::to_string(names.size())));
    }
    member.value = tev_json::Value(names[static_cast<std::size_t>(index)]);
  }
  return {};
}

bool names_only_tags(const tev_json::Value* value, const tev_json::AdjacentTagging& spec) {
  if (value == nullptr || !value->is_object()) return false;
  for (const tev_json::Member& member : value->as_object())
    if (member.key == spec.tag && member.value.is_number() && member.value.as_number().is_unsigned()) return false;
  return true;
}

tev::Result<tev_time::Rfc3339Timestamp, tev_json::Error> read_timestamp(tev_json::Deserializer& d) {
  return tev_vq_types::read_timestamp(d);
}

void write_timestamp(tev_json::Writer& w, std::string_view key, const tev_time::Rfc3339Timestamp& timestamp) {
  w.key(key);
  w.string(timestamp.to_string());
}

}  // namespace tev_sdk_core::model::internal
