// The shared rules of the item document readers and writers.
//
// Every writer edits the JSON object it is given in place, key by key:
// writing a key the object holds replaces the value where it stands; a new
// key is appended; removing a key moves the last member into its slot (swap
// removal). Nothing here fails.
//
// A writer that appends to an object may move that object's members: hold no
// reference to a member across a write into the same object.
//
// Saves onto stored documents keep what the loader could not read (see
// KeepUnread); saves of items without stored documents write exactly what
// the model holds.
#ifndef TEV_MODEL_TEV_MODEL_ITEM_JSON_JSON_EDIT_H_
#define TEV_MODEL_TEV_MODEL_ITEM_JSON_JSON_EDIT_H_

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/tev-log/log.h"
#include "foundation/tev-uuid/uuid.h"
#include "model/tev-model-item/expiry_alert.h"
#include "model/tev-model-item/source_object.h"

namespace tev_model_item::json {

using tev_model_item::Json;

// The keep-unread rule of saves onto stored documents. Before a writer
// removes a member, or writes the reader's fallback (empty, zero, false,
// default) over it, it asks keeps(): when the rule is on, the model still
// holds the fallback, and the stored member is one the reader could not use,
// the member stays as stored. Off for items without stored documents.
class KeepUnread {
 public:
  static constexpr KeepUnread on() { return KeepUnread(true); }
  static constexpr KeepUnread off() { return KeepUnread(false); }
  constexpr bool active() const { return on_; }

  // `unusable(const Json& member) -> bool` says whether the reader could not use the member.
  template <class Unusable>
  bool keeps(const Json& object, std::string_view key, bool holds_fallback, Unusable&& unusable) const {
    if (!on_ || !holds_fallback) return false;
    const Json* member = tev_json::get_member(object, key);
    return member != nullptr && unusable(*member);
  }

 private:
  constexpr explicit KeepUnread(bool on) : on_(on) {}
  bool on_;
};

// A warn record with the message as its text.
void log_warn_message(std::string_view message);

// ---------------------------------------------------------------------------
// Writers.

// Present: the text as a string; absent: the key is removed.
void save_string(Json& object, std::string_view key, std::optional<std::string_view> value);
void save_string(Json& object, std::string_view key, const std::optional<std::string>& value);
// As save_string, but an absent text leaves a stored member that is not a
// string where the rule of `keep` holds.
void save_string(Json& object, std::string_view key, const std::optional<std::string>& value, KeepUnread keep);
// A non-empty text as a string; the empty text removes the key.
void save_non_empty_str(Json& object, std::string_view key, std::string_view value);
// Always a string, also when empty.
void update_json_str(Json& object, std::string_view key, std::string_view value);
// A number: unsigned form from 0 up, negative form below 0.
void update_json_i64(Json& object, std::string_view key, std::int64_t value);
// A number in float form; not finite: null.
void update_json_f64(Json& object, std::string_view key, double value);
// Present: unpadded Base64url text ("" for no bytes); absent: the key is removed.
void save_vec_to_base64url(Json& object, std::string_view key, std::optional<std::span<const std::uint8_t>> bytes);

namespace internal {
Json value_of(bool v);
Json value_of(std::uint8_t v);
Json value_of(float v);  // widened to double; not finite: null
Json value_of(std::string v);
Json value_of(std::string_view v);
Json value_of(Json v);
void save_or_remove_value(Json& object, std::string_view key, std::optional<Json> value);
}  // namespace internal

// The kinds save_or_remove writes: booleans, unsigned 8-bit numbers,
// single-precision floats, owned and borrowed texts, and any JSON value.
template <class T>
concept SaveKind = std::same_as<T, bool> || std::same_as<T, std::uint8_t> || std::same_as<T, float> ||
                   std::same_as<T, std::string> || std::same_as<T, std::string_view> || std::same_as<T, Json>;

// Present: the value; absent: the key is removed.
template <SaveKind T>
void save_or_remove(Json& object, std::string_view key, const std::optional<T>& value) {
  if (value.has_value()) internal::save_or_remove_value(object, key, internal::value_of(*value));
  else internal::save_or_remove_value(object, key, std::nullopt);
}

// Removes the key (swap removal); nothing when absent.
inline void remove_key(Json& object, std::string_view key) { tev_json::swap_remove_member(object, key); }

// The child object under `key`, for editing in place: an absent key or a
// value that is not an object is first replaced by {} (a non-object keeps its
// position, an absent key is appended); an existing object is kept whole.
Json& child_object(Json& parent, std::string_view key);

// ---------------------------------------------------------------------------
// Lists.

// Writes a list back into the array under `key` (see save_array_into_item_json).
// `count` entries; source(i) is entry i's source object (nullptr: none);
// write(i, object) writes entry i's keys into its object.
void save_array_impl(Json& parent, std::string_view key, std::size_t count, const UnrecognizedArrayEntries& unrecognized,
                     KeepUnread keep, const void* ctx, const Json* (*source)(const void* ctx, std::size_t i),
                     void (*write)(const void* ctx, std::size_t i, Json& object));

// The array under `key` becomes: the unrecognised entries at their stored
// indices (as long as the list has not shrunk past them), the entries in
// model order in the other places, each written over a copy of its source
// object (or an empty object). An array left empty removes the key. With the
// keep-unread rule, a value that is not an array stays when nothing is left
// to write. `write_entry(const Entry&, Json& object)`.
template <class Entry, class WriteEntry>
void save_array_into_item_json(Json& parent, std::string_view key, std::span<const Entry> entries,
                               const UnrecognizedArrayEntries& unrecognized, WriteEntry&& write_entry,
                               KeepUnread keep = KeepUnread::off()) {
  struct Ctx {
    std::span<const Entry> entries;
    std::remove_reference_t<WriteEntry>* write;
  } ctx{entries, &write_entry};
  save_array_impl(
      parent, key, entries.size(), unrecognized, keep, &ctx,
      [](const void* c, std::size_t i) -> const Json* {
        return static_cast<const Ctx*>(c)->entries[i].source.get();
      },
      [](const void* c, std::size_t i, Json& object) {
        const Ctx* self = static_cast<const Ctx*>(c);
        (*self->write)(self->entries[i], object);
      });
}
template <class Entry, class WriteEntry>
void save_array_into_item_json(Json& parent, std::string_view key, const std::vector<Entry>& entries,
                               const UnrecognizedArrayEntries& unrecognized, WriteEntry&& write_entry,
                               KeepUnread keep = KeepUnread::off()) {
  save_array_into_item_json(parent, key, std::span<const Entry>(entries), unrecognized,
                            std::forward<WriteEntry>(write_entry), keep);
}

// The array under `key` of `object` (which lives inside the document `owner`
// shares), or nullptr when absent or not an array.
const Json* array_member(const Json& object, std::string_view key);

// Reads a list: every element of the array under `key` (absent or not an
// array: none) goes with its index to `read_entry(const SourceObject& element,
// std::size_t index) -> std::optional<Entry>`; entries keep array order and
// carry the element as their source object (shared, not copied). An element
// that does not read is logged at warn level with `message` and kept in
// `unrecognized` with its index.
template <class Entry, class ReadEntry>
void read_list(const SourceObject& owner, const Json& object, std::string_view key, std::string_view message,
               std::vector<Entry>& entries, UnrecognizedArrayEntries& unrecognized, ReadEntry&& read_entry) {
  const Json* array = array_member(object, key);
  if (array == nullptr) return;
  entries.reserve(array->size());
  std::size_t index = 0;
  for (const Json& element : *array) {
    SourceObject source = owner.member(element);
    std::optional<Entry> entry = read_entry(source, index);
    if (entry.has_value()) {
      entry->source = std::move(source);
      entries.push_back(std::move(*entry));
    } else {
      log_warn_message(message);
      unrecognized.push_back(UnrecognizedEntry{index, std::move(source)});
    }
    ++index;
  }
}

// ---------------------------------------------------------------------------
// Readers (never fail, never log).

// Whether `member` (may be null) is exactly the string `text`.
inline bool is_text(const Json* member, std::string_view text) {
  return member != nullptr && member->is_string() && member->get_ref<const Json::string_t&>() == text;
}
// The object under the key, or nullptr when absent or not an object.
inline const Json* object_member(const Json& object, std::string_view key) {
  const Json* m = tev_json::get_member(object, key);
  return m != nullptr && m->is_object() ? m : nullptr;
}

// The string under the key, copied; absent or another type: none.
std::optional<std::string> load_string(const Json& object, std::string_view key);
// The string under the key as an id ("" gives the empty id); absent or another type: none.
template <class T>
std::optional<tev_uuid::Uuid<T>> load_uuid(const Json& object, std::string_view key) {
  std::optional<std::string> text = load_string(object, key);
  if (!text.has_value()) return std::nullopt;
  return tev_uuid::Uuid<T>(std::move(*text));
}
// The string under "uuid" as an item id; absent or another type: the empty id.
tev_uuid::Uuid<tev_uuid::Item> load_item_uuid(const Json& object);

// Byte strings stored as text: Base64url first, standard Base64 second
// (trailing "=" accepted); none when the text decodes in neither.
std::optional<std::vector<std::uint8_t>> decode_bytes(std::string_view text);
// The bytes of the string under the key; absent, another type or undecodable: none.
std::optional<std::vector<std::uint8_t>> load_bytes(const Json& object, std::string_view key);

// What the readers of text and byte members could not use (for KeepUnread::keeps).
inline bool not_a_string(const Json& member) { return !member.is_string(); }
bool undecodable_bytes(const Json& member);  // not a string, or text in neither alphabet

// ---------------------------------------------------------------------------
// The expiry alert of date and month-year fields ("alertAt").

using MaybeExpiryAlertTime = tev_maybe_unknown_json::MaybeUnknown<ExpiryAlertTime>;

// Absent: none. Present: the known alert time, or the value itself when it
// is not one.
std::optional<MaybeExpiryAlertTime> read_maybe_unknown_expiry_attribute_alert(const Json& object);
// Absent: "alertAt" is removed. Present: written as the alert's JSON; when
// that cannot be made, the error record "Failed to serialize a
// ExpiryAlertTime<ExpiryDiscreteValue>" and "alertAt" is left untouched.
void save_expiry_attribute_alert(Json& object, const std::optional<MaybeExpiryAlertTime>& alert);

// ---------------------------------------------------------------------------
// Entry-load logging: a warn record with `message` when the entry is absent;
// the entry is handed on unchanged.
template <class T>
std::optional<T> inspect_none(std::optional<T> entry, std::string_view message) {
  if (!entry.has_value()) log_warn_message(message);
  return entry;
}

}  // namespace tev_model_item::json

#endif  // TEV_MODEL_TEV_MODEL_ITEM_JSON_JSON_EDIT_H_
