// The keep-unread check of the item-document fuzzers. Every object of the
// input document gets one more member that no reader knows (a numbered
// mark); a save without edits onto the marked document must keep every mark,
// except those inside a value that its writer replaces whole by rule: the
// key objects ("signingKey", "encryptionKey") and the top-level keys the
// fuzzer names (the overview's "tags" and "lh").
#ifndef TEV_FUZZ_TEV_MODEL_ITEM_UNREAD_MARKS_H_
#define TEV_FUZZ_TEV_MODEL_ITEM_UNREAD_MARKS_H_

#include <cstdint>
#include <set>
#include <span>
#include <string_view>

#include "foundation/tev-json/json_document.h"

namespace tev_fuzz {

using tev_json::Json;

inline constexpr std::string_view kMarkKey = "\x7f" "unread mark";

namespace internal {

inline bool replaced_whole(std::string_view key) { return key == "signingKey" || key == "encryptionKey"; }

inline void mark(Json& value, bool whole, std::set<std::uint64_t>& kept, std::uint64_t& next,
                 std::span<const std::string_view> top_level_whole, bool top) {
  if (value.is_array()) {
    for (Json& element : value) mark(element, whole, kept, next, top_level_whole, false);
    return;
  }
  if (!value.is_object()) return;
  for (auto& [key, member] : value.items()) {
    // An input member under the mark's own key is replaced by the mark below.
    if (key == kMarkKey) continue;
    bool member_whole = whole || replaced_whole(key);
    for (std::string_view name : top_level_whole) member_whole = member_whole || (top && key == name);
    mark(member, member_whole, kept, next, top_level_whole, false);
  }
  const std::uint64_t id = next++;
  tev_json::set_member(value, kMarkKey, Json(id));
  if (!whole) kept.insert(id);
}

inline void collect(const Json& value, std::set<std::uint64_t>& found) {
  if (value.is_array()) {
    for (const Json& element : value) collect(element, found);
    return;
  }
  if (!value.is_object()) return;
  for (const auto& [key, member] : value.items()) {
    if (key == kMarkKey && member.is_number_unsigned()) found.insert(member.get<std::uint64_t>());
    collect(member, found);
  }
}

}  // namespace internal

// Marks every object of `document`; gives the marks a save must keep.
inline std::set<std::uint64_t> add_unread_marks(Json& document, std::span<const std::string_view> top_level_whole = {}) {
  std::set<std::uint64_t> kept;
  std::uint64_t next = 0;
  internal::mark(document, false, kept, next, top_level_whole, true);
  return kept;
}

// Whether `saved` still holds every mark of `kept`.
inline bool keeps_unread_marks(const Json& saved, const std::set<std::uint64_t>& kept) {
  std::set<std::uint64_t> found;
  internal::collect(saved, found);
  for (std::uint64_t id : kept) {
    if (found.count(id) == 0) return false;
  }
  return true;
}

}  // namespace tev_fuzz

#endif  // TEV_FUZZ_TEV_MODEL_ITEM_UNREAD_MARKS_H_
