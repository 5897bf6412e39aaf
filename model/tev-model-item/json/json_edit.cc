/*
 * Edits item JSON in place and reads single members back out of it. The scalar writers end in
 * either a member set or a key removal, and some first ask the keep rule whether an unreadable
 * stored member should stay. List saving merges model entries with the unrecognised elements set
 * aside at load, starting each entry from its source object so that keys the writer does not touch
 * survive. Readers answer a missing or mistyped member with none or an empty fallback.
 */
#include "model/tev-model-item/json/json_edit.h"

#include <cmath>

#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-json/json_reader.h"

namespace tev_model_item::json {

void save_string(Json& object, std::string_view key, std::optional<std::string_view> value) {
  if (value.has_value()) tev_json::set_member(object, key, Json(std::string(*value)));
  else remove_key(object, key);
}

void save_string(Json& object, std::string_view key, const std::optional<std::string>& value) {
  if (value.has_value()) tev_json::set_member(object, key, Json(*value));
  else remove_key(object, key);
}

// The check must come before the write, since save_string would remove the member. With a stored 5
// and no value, the 5 stays when the rule is on and the key goes when it is off; a present value
// overwrites either way.
void save_string(Json& object, std::string_view key, const std::optional<std::string>& value, KeepUnread keep) {
  if (!value.has_value() && keep.keeps(object, key, true, not_a_string)) return;
  save_string(object, key, value);
}

void save_non_empty_str(Json& object, std::string_view key, std::string_view value) {
  if (value.empty()) remove_key(object, key);
  else tev_json::set_member(object, key, Json(std::string(value)));
}

void update_json_str(Json& object, std::string_view key, std::string_view value) {
  tev_json::set_member(object, key, Json(std::string(value)));
}

void update_json_i64(Json& object, std::string_view key, std::int64_t value) {
  // The cast is exact only from 0 up: -1 would turn into 18446744073709551615, so negative values
  // take the signed branch.
  if (value >= 0) tev_json::set_member(object, key, Json(static_cast<std::uint64_t>(value)));
  else tev_json::set_member(object, key, Json(value));
}

void update_json_f64(Json& object, std::string_view key, double value) {
  // JSON has no notation for NaN or infinity, hence null.
  tev_json::set_member(object, key, std::isfinite(value) ? Json(value) : Json(nullptr));
}

void save_vec_to_base64url(Json& object, std::string_view key, std::optional<std::span<const std::uint8_t>> bytes) {
  if (bytes.has_value()) tev_json::set_member(object, key, Json(tev_encoding::base64url(*bytes)));
  else remove_key(object, key);
}

namespace internal {
Json value_of(bool v) { return Json(v); }
Json value_of(std::uint8_t v) { return Json(static_cast<std::uint64_t>(v)); }
// Widening is exact but shows the float's rounding: 0.1f is written as about 0.10000000149, not
// 0.1.
Json value_of(float v) {
  const double wide = static_cast<double>(v);
  return std::isfinite(wide) ? Json(wide) : Json(nullptr);
}
Json value_of(std::string v) { return Json(std::move(v)); }
Json value_of(std::string_view v) { return Json(std::string(v)); }
Json value_of(Json v) { return v; }

void save_or_remove_value(Json& object, std::string_view key, std::optional<Json> value) {
  if (value.has_value()) tev_json::set_member(object, key, std::move(*value));
  else remove_key(object, key);
}
}  // namespace internal

Json& child_object(Json& parent, std::string_view key) {
  Json* child = tev_json::get_member(parent, key);
  if (child == nullptr || !child->is_object()) {
    tev_json::set_member(parent, key, Json::object());
    // Looked up again because the set may have appended and moved members, and the earlier pointer
    // may be null. The returned reference is good only until the next write into `parent`.
    child = tev_json::get_member(parent, key);
  }
  return *child;
}

void save_array_impl(Json& parent, std::string_view key, std::size_t count, const UnrecognizedArrayEntries& unrecognized,
                     KeepUnread keep, const void* ctx, const Json* (*source)(const void* ctx, std::size_t i),
                     void (*write)(const void* ctx, std::size_t i, Json& object)) {
  const std::size_t total = count + unrecognized.size();
  Json* value = tev_json::get_member(parent, key);
  // Has to precede the conversion below, which would turn the unreadable value into an empty array
  // and then remove its key.
  if (total == 0 && keep.active() && value != nullptr && !value->is_array()) return;
  if (value == nullptr) {
    tev_json::set_member(parent, key, Json(nullptr));
    value = tev_json::get_member(parent, key);
  }
  if (!value->is_array()) *value = Json::array();
  auto& array = value->get_ref<Json::array_t&>();
  // Slots that remain keep their stored elements, which lets the loop compare before copying;
  // growth adds null slots that the loop fills.
  array.resize(total);

  std::size_t next_unrecognized = 0;
  std::size_t next_entry = 0;
  // Unrecognised entries must come in ascending index order, as read_list collects them. With one
  // at index 1 and entries A and B, the result is A, unrecognised, B. If only A is left and the
  // stored index was 5, the total is 2 and the unrecognised entry lands in slot 1 through the last
  // branch.
  for (std::size_t i = 0; i < total; ++i) {
    const bool unrecognized_left = next_unrecognized < unrecognized.size();
    if (unrecognized_left && unrecognized[next_unrecognized].index <= i) {
      array[i] = *unrecognized[next_unrecognized++].value;
    } else if (next_entry < count) {
      const Json* from = source(ctx, next_entry);
      // A slot that already holds its source (a save onto the stored
      // document's copy) is kept: comparing allocates nothing.
      if (from != nullptr && from->is_object()) {
        // After a deletion or reorder the slot holds another entry's element: with [A, B] stored
        // and A deleted, slot 0 still holds A and is replaced by B's source before B is written.
        if (!(array[i] == *from)) array[i] = *from;
      } else {
        array[i] = Json::object();
      }
      write(ctx, next_entry, array[i]);
      ++next_entry;
    } else {
      array[i] = *unrecognized[next_unrecognized++].value;
    }
  }
  // Removal comes last because it invalidates `value` and `array`.
  if (array.empty()) remove_key(parent, key);
}

const Json* array_member(const Json& object, std::string_view key) {
  const Json* value = tev_json::get_member(object, key);
  return value != nullptr && value->is_array() ? value : nullptr;
}

std::optional<std::string> load_string(const Json& object, std::string_view key) {
  const Json* value = tev_json::get_member(object, key);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->get_ref<const Json::string_t&>();
}

tev_uuid::Uuid<tev_uuid::Item> load_item_uuid(const Json& object) {
  return load_uuid<tev_uuid::Item>(object, "uuid").value_or(tev_uuid::Uuid<tev_uuid::Item>());
}

std::optional<std::vector<std::uint8_t>> decode_bytes(std::string_view text) {
  // The alphabets differ in two characters, "-" and "_" against "+" and "/", so text containing
  // "+" fails here and gets its chance with the standard decoder.
  if (auto url = tev_encoding::from_base64url(text); url.has_value()) return std::move(url).value();
  if (auto standard = tev_encoding::from_base64(text); standard.has_value()) return std::move(standard).value();
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> load_bytes(const Json& object, std::string_view key) {
  const Json* value = tev_json::get_member(object, key);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return decode_bytes(value->get_ref<const Json::string_t&>());
}

// Must accept exactly what load_bytes accepts; if the two drift apart, a save would drop
// unreadable members or keep stale ones.
bool undecodable_bytes(const Json& member) {
  return !member.is_string() || !decode_bytes(member.get_ref<const Json::string_t&>()).has_value();
}

std::optional<MaybeExpiryAlertTime> read_maybe_unknown_expiry_attribute_alert(const Json& object) {
  const Json* value = tev_json::get_member(object, "alertAt");
  // Only a missing key means no alert; a stored null is present and goes through the conversion.
  if (value == nullptr) return std::nullopt;
  return MaybeExpiryAlertTime::try_from_json(tev_json::to_value(*value));
}

void save_expiry_attribute_alert(Json& object, const std::optional<MaybeExpiryAlertTime>& alert) {
  if (!alert.has_value()) {
    remove_key(object, "alertAt");
    return;
  }
  std::optional<Json> value;
  if (const ExpiryAlertTime* known = alert->get()) {
    tev::Result<Json, tev_json::Error> written = to_document_json(*known);
    if (!written.has_value()) {
      TEV_LOG_ERROR("Failed to serialize a ExpiryAlertTime<ExpiryDiscreteValue>");
      return;
    }
    value = std::move(written).value();
  } else {
    // An alert that was not understood at load is written back from its retained value.
    value = tev_json::to_json(alert->unknown_value());
  }
  // `value` is set on both paths that reach this line, so this never removes the key; removal is
  // handled at the top.
  save_or_remove(object, "alertAt", value);
}

// The message is passed as an argument, not as the format string, so braces in it are not taken
// for placeholders.
void log_warn_message(std::string_view message) { TEV_LOG_WARN("{}", tev_log::display(message)); }

}  // namespace tev_model_item::json
