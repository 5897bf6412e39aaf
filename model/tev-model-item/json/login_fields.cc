/*
 * Reads login fields and password history out of an item's details and writes edited lists back
 * over the stored JSON. Loading stamps each record with its array index; save_positioned uses that
 * index to find the element a record came from, and runs the same element loader again to find the
 * elements that gave no record. The index means something only against the array it was read from,
 * so a list has to be saved into the details it came from, or into an empty object.
 */
#include "model/tev-model-item/json/login_fields.h"

#include <memory>
#include <string>

#include "model/tev-model-item/json/details_keys.h"

namespace tev_model_item::json {

namespace {

constexpr std::string_view kLoginFieldFailure = "unable to load LoginField as object";
constexpr std::string_view kHistoryFailure = "unable to load invalid PasswordHistory object data";

// Sets a text that the reader falls back to "" for, unless the stored member
// was not a string and the text is that fallback.
void set_text(Json& object, std::string_view key, const std::string& value, KeepUnread keep) {
  if (keep.keeps(object, key, value.empty(), not_a_string)) return;
  update_json_str(object, key, value);
}

// Saves a positioned list: `read(index, element)` re-reads a stored element
// (a record, or none); `write(record, object)` writes one record's keys.
template <class Record, class Read, class Write>
void save_positioned(Json& details, std::string_view key, const std::vector<Record>& records, KeepUnread keep,
                     Read&& read, Write&& write) {
  // The array as stored before the walk: the objects records were read from,
  // and the elements that gave none.
  const Json* current = array_member(details, key);
  // `current` points into `details`, which the save at the end rewrites, so the elements are held
  // in a separate shared copy. A missing key counts as an empty array, which makes every record a
  // new object.
  const auto before = tev_json::share_wiped(current != nullptr ? *current : Json::array());
  const SourceObject owner = SourceObject::from_document(before);
  UnrecognizedArrayEntries unrecognized;
  for (std::size_t i = 0; i < before->size(); ++i) {
    const Json& element = (*before)[i];
    // The is_object() test comes first, so a stray element such as 7 never reaches `read`. For
    // password history `read` logs its time warning again.
    if (!element.is_object() || !read(i, element).has_value()) unrecognized.push_back({i, owner.member(element)});
  }
  struct Placed {
    // Points into the caller's `records`, which must stay unchanged until the save below returns.
    const Record* record;
    SourceObject source;
  };
  std::vector<Placed> placed;
  placed.reserve(records.size());
  for (const Record& record : records) {
    SourceObject source;
    // A record with no position, with an index past the end or with the index of a non-object
    // keeps an empty source. With 3 stored elements, position 2 still finds its element after the
    // record in front of it was erased.
    if (record.position.has_value() && *record.position < before->size() && (*before)[*record.position].is_object()) {
      source = owner.member((*before)[*record.position]);
    }
    placed.push_back(Placed{&record, std::move(source)});
  }
  save_array_into_item_json(details, key, placed, unrecognized,
                            [&](const Placed& p, Json& object) { write(*p.record, object); }, keep);
}

}  // namespace

std::optional<LoginField> load_login_field(std::size_t index, const Json& entry) {
  if (!entry.is_object()) return std::nullopt;
  std::optional<std::string> value = load_string(entry, "value");
  std::optional<std::string> id = load_string(entry, "id");
  std::optional<std::string> name = load_string(entry, "name");
  std::optional<std::string> type = load_string(entry, "type");
  // Presence counts here, not content: {"value":""} gives a record, while
  // {"designation":"username"} alone gives none.
  if (!value && !id && !name && !type) return std::nullopt;
  std::optional<std::string> designation = load_string(entry, "designation");
  if (designation.has_value() && designation->empty()) designation.reset();
  return LoginField{index,
                    std::move(value).value_or(std::string()),
                    std::move(id).value_or(std::string()),
                    std::move(name).value_or(std::string()),
                    std::move(type).value_or(std::string()),
                    std::move(designation)};
}

std::vector<LoginField> load_login_fields(const Json& details) {
  std::vector<LoginField> fields;
  const Json* array = array_member(details, "fields");
  if (array == nullptr) return fields;
  fields.reserve(array->size());
  for (std::size_t i = 0; i < array->size(); ++i) {
    // The index is that of the stored array and stays right when earlier elements are dropped: for
    // [5,{},{"id":"x"}] the one record gets index 2.
    if (auto field = inspect_none(load_login_field(i, (*array)[i]), kLoginFieldFailure)) fields.push_back(std::move(*field));
  }
  return fields;
}

void save_login_fields(Json& details, const std::vector<LoginField>& fields, KeepUnread keep) {
  save_positioned(
      details, "fields", fields, keep, [](std::size_t i, const Json& e) { return load_login_field(i, e); },
      [keep](const LoginField& field, Json& object) {
        set_text(object, "value", field.value, keep);
        set_text(object, "id", field.id, keep);
        set_text(object, "name", field.name, keep);
        set_text(object, "type", field.type, keep);
        // Unlike the four texts, an unset designation is removed and not written as "". With
        // `keep` on, a stored one that is no string stays.
        if (field.designation.has_value()) {
          update_json_str(object, "designation", *field.designation);
        } else if (!keep.keeps(object, "designation", true, not_a_string)) {
          remove_key(object, "designation");
        }
      });
}

std::optional<PasswordHistory> load_password_history_item(std::size_t index, const Json& entry) {
  const Json* time = tev_json::get_member(entry, "time");
  // 1.5 fails here, and so does 9223372036854775808, one past the largest signed 64-bit value.
  std::optional<std::int64_t> seconds = time != nullptr ? read_i64(*time) : std::nullopt;
  if (!seconds.has_value()) {
    log_warn_message("invalid time value for PasswordHistory item");
    return std::nullopt;
  }
  return PasswordHistory{index, load_string(entry, "value").value_or(std::string()), *seconds};
}

std::vector<PasswordHistory> load_password_history(const Json& details) {
  std::vector<PasswordHistory> history;
  const Json* array = array_member(details, "passwordHistory");
  if (array == nullptr) return history;
  history.reserve(array->size());
  for (std::size_t i = 0; i < array->size(); ++i) {
    const Json& element = (*array)[i];
    // A non-object gets one warning here. An object with a bad time gets two, one from the item
    // loader and one from inspect_none.
    if (!element.is_object()) {
      log_warn_message(kHistoryFailure);
      continue;
    }
    if (auto entry = inspect_none(load_password_history_item(i, element), kHistoryFailure)) {
      history.push_back(std::move(*entry));
    }
  }
  return history;
}

void save_password_history(Json& details, const std::vector<PasswordHistory>& history, KeepUnread keep) {
  save_positioned(
      details, "passwordHistory", history, keep,
      [](std::size_t i, const Json& e) { return load_password_history_item(i, e); },
      [keep](const PasswordHistory& entry, Json& object) {
        set_text(object, "value", entry.value, keep);
        // Written without asking `keep`, since an entry always holds an integer time and has no
        // fallback that could hide an unread one.
        update_json_i64(object, "time", entry.time);
      });
}

}  // namespace tev_model_item::json
