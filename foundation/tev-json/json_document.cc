/*
 * Converts between the library's Value tree and an ordered nlohmann document, edits objects by
 * key, and reads, writes and wipes whole documents. The object's members sit in a vector, so
 * lookups are linear scans and the stored order is the order written. Conversion, writing and
 * wiping recurse once per level of nesting. Reading depends on the source: text is read straight
 * into a Json, while another source first yields a Value that is then converted. Failure shows as
 * nullptr, false or a tev::Result.
 */
#include "foundation/tev-json/json_document.h"

#include <type_traits>
#include <utility>

#include "foundation/tev-base/secret.h"

namespace tev_json {

namespace {

using ObjectT = Json::object_t;

// Null for every other kind, so the editing functions can turn a wrong kind into nullptr or false
// with one test.
ObjectT* object_of(Json& j) { return j.is_object() ? j.get_ptr<ObjectT*>() : nullptr; }
const ObjectT* object_of(const Json& j) { return j.is_object() ? j.get_ptr<const ObjectT*>() : nullptr; }

}  // namespace

namespace {

// V deduces to a reference for the const overload of to_json and to a plain type for the moving
// one, so a single body serves both and kMove picks the branch at compile time.
template <class V>
Json convert(V&& value) {
  constexpr bool kMove = !std::is_lvalue_reference_v<V>;
  switch (value.type()) {
    case Value::Type::Null: return Json(nullptr);
    case Value::Type::Bool: return Json(value.as_bool());
    // The three number kinds map to nlohmann's three, so 18446744073709551615 stays an exact
    // unsigned integer and never passes through a double.
    case Value::Type::Number: {
      const Number& n = value.as_number();
      switch (n.kind()) {
        case Number::Kind::Unsigned: return Json(n.u64());
        case Number::Kind::Signed: return Json(n.i64());
        case Number::Kind::Float: return Json(n.f64());
      }
      return Json(nullptr);
    }
    case Value::Type::String:
      if constexpr (kMove) return Json(std::move(value.as_string()));
      else return Json(value.as_string());
    case Value::Type::Array: {
      // Starting from Json::array() makes an empty input give [] and not null.
      Json out = Json::array();
      auto& items = out.get_ref<Json::array_t&>();
      items.reserve(value.as_array().size());
      for (auto& v : value.as_array()) {
        if constexpr (kMove) items.push_back(convert(std::move(v)));
        else items.push_back(convert(v));
      }
      return out;
    }
    case Value::Type::Object: {
      Json out = Json::object();
      // The vector base gives a plain append with no key search. The get_member call below does
      // that search, and without it repeated keys would end up as two members.
      auto& members = static_cast<ObjectT::Container&>(out.get_ref<ObjectT&>());
      members.reserve(value.as_object().size());
      for (auto& m : value.as_object()) {
        // With {"a":1,"b":2,"a":3} the third member finds the first "a" and overwrites its 1,
        // which gives {"a":3,"b":2}.
        Json converted;
        if constexpr (kMove) converted = convert(std::move(m.value));
        else converted = convert(m.value);
        // A repeated key keeps its first place and takes the last value.
        if (Json* existing = get_member(out, m.key)) {
          *existing = std::move(converted);
        } else if constexpr (kMove) {
          // The key is moved only here, after get_member has read it.
          members.emplace_back(std::move(m.key), std::move(converted));
        } else {
          members.emplace_back(m.key, std::move(converted));
        }
      }
      return out;
    }
  }
  return Json(nullptr);
}

}  // namespace

Json to_json(const Value& value) { return convert(value); }
Json to_json(Value&& value) { return convert(std::move(value)); }

Value to_value(const Json& json) {
  switch (json.type()) {
    case Json::value_t::boolean: return Value(json.get<bool>());
    case Json::value_t::number_unsigned: return Value(Number::from_u64(json.get<std::uint64_t>()));
    case Json::value_t::number_integer: return Value(Number::from_i64(json.get<std::int64_t>()));
    case Json::value_t::number_float: return Value(Number::from_double(json.get<double>()));
    case Json::value_t::string: return Value(*json.get_ptr<const Json::string_t*>());
    case Json::value_t::array: {
      Value::Array items;
      items.reserve(json.size());
      for (const Json& e : json) items.push_back(to_value(e));
      return Value(std::move(items));
    }
    case Json::value_t::object: {
      Value::Object members;
      members.reserve(json.size());
      // object_of cannot return null here, since the case has already settled the kind.
      for (const auto& kv : *object_of(json)) members.push_back(Member{kv.first, to_value(kv.second)});
      return Value(std::move(members));
    }
    // Binary and discarded values have no JSON form, so they share null's result, a default Value.
    case Json::value_t::null:
    case Json::value_t::binary:
    case Json::value_t::discarded: break;
  }
  return Value();
}

// The pointer leads into the object's vector: adding or removing a member may move the others, so
// look it up again after such an edit.
const Json* get_member(const Json& object, std::string_view key) {
  const ObjectT* obj = object_of(object);
  if (obj == nullptr) return nullptr;
  for (const auto& kv : *obj) {
    if (kv.first == key) return &kv.second;
  }
  return nullptr;
}

Json* get_member(Json& object, std::string_view key) {
  ObjectT* obj = object_of(object);
  if (obj == nullptr) return nullptr;
  for (auto& kv : *obj) {
    if (kv.first == key) return &kv.second;
  }
  return nullptr;
}

bool set_member(Json& object, std::string_view key, Json value) {
  ObjectT* obj = object_of(object);
  if (obj == nullptr) return false;
  // The object's own emplace leaves an existing key untouched, so replacing needs this separate
  // branch.
  if (Json* existing = get_member(object, key)) {
    *existing = std::move(value);
    return true;
  }
  obj->emplace(std::string(key), std::move(value));
  return true;
}

// False covers both a non-object and a key that is already there; value is dropped in either case.
bool append_member(Json& object, std::string_view key, Json value) {
  ObjectT* obj = object_of(object);
  if (obj == nullptr || get_member(object, key) != nullptr) return false;
  obj->emplace(std::string(key), std::move(value));
  return true;
}

bool swap_remove_member(Json& object, std::string_view key) {
  ObjectT* obj = object_of(object);
  if (obj == nullptr) return false;
  auto at = [obj](std::size_t i) -> ObjectT::value_type& { return *(obj->begin() + static_cast<std::ptrdiff_t>(i)); };
  std::size_t index = 0;
  while (index < obj->size() && at(index).first != key) ++index;
  // An empty object also leaves here (0 == 0), so the size() - 1 below cannot wrap.
  if (index == obj->size()) return false;
  const std::size_t last = obj->size() - 1;
  // The pairs hold const keys, so the object is rebuilt with the last member
  // in the removed slot.
  ObjectT rebuilt;
  rebuilt.reserve(last);
  for (std::size_t i = 0; i < last; ++i) {
    // Removing "b" from a, b, c, d, e gives index 1 and last 4: slot 1 takes "e" and the loop ends
    // before 4, leaving a, e, c, d. When the removed member is itself the last, i never equals
    // index and it is simply not carried over.
    auto& source = at(i == index ? last : i);
    rebuilt.emplace(source.first, std::move(source.second));
  }
  *obj = std::move(rebuilt);
  return true;
}

void write_json(Writer& w, const Json& json) {
  switch (json.type()) {
    case Json::value_t::null:
    case Json::value_t::binary:
    case Json::value_t::discarded: w.null(); return;
    case Json::value_t::boolean: w.boolean(json.get<bool>()); return;
    case Json::value_t::number_unsigned: w.unsigned_integer(json.get<std::uint64_t>()); return;
    case Json::value_t::number_integer: w.signed_integer(json.get<std::int64_t>()); return;
    case Json::value_t::number_float: w.floating(json.get<double>()); return;
    case Json::value_t::string: w.string(*json.get_ptr<const Json::string_t*>()); return;
    case Json::value_t::array:
      w.begin_array();
      for (const Json& e : json) write_json(w, e);
      w.end_array();
      return;
    case Json::value_t::object:
      w.begin_object();
      for (const auto& kv : *object_of(json)) {
        w.key(kv.first);
        write_json(w, kv.second);
      }
      w.end_object();
      return;
  }
}

void wipe_texts(Json& json) noexcept {
  switch (json.type()) {
    case Json::value_t::string: tev::internal::secure_wipe(*json.get_ptr<Json::string_t*>()); break;
    case Json::value_t::array:
    case Json::value_t::object:
      // value() yields the element of an array and the member's value of an object, so one loop
      // serves both.
      for (auto it = json.begin(); it != json.end(); ++it) wipe_texts(it.value());
      break;
    default: break;
  }
}

std::shared_ptr<const Json> share_wiped(Json json) {
  // make_shared accepts no deleter, hence the plain new. The wipe must come before the delete,
  // while the strings still own their storage.
  return std::shared_ptr<const Json>(new Json(std::move(json)), [](const Json* shared) {
    // Made non-const above; only its owners see it as const.
    wipe_texts(*const_cast<Json*>(shared));
    delete shared;
  });
}

tev::Result<std::string, Error> dump(const Json& json) {
  Writer w;
  // write_json returns nothing, so a failure, such as a string that is not valid UTF-8, comes out
  // only through finish().
  write_json(w, json);
  return std::move(w).finish();
}

tev::Result<Document, Error> Document::parse(std::string_view text) {
  TextDeserializer d(text);
  // Reading into a Document and not a bare Json means that an early return from either TEV_TRY
  // runs its destructor, which wipes what was read so far.
  Document document;
  TEV_TRY(d.read_document(document.json_));
  TEV_TRY(d.finish());
  return document;
}

tev::Result<Json, Error> read_json(Deserializer& d, Tag<Json>) {
  // finish() is not called on this path, unlike in Document::parse, because the value may sit
  // inside a record with more text to follow.
  if (TextDeserializer* text = d.as_text()) {
    Json json;
    auto read = text->read_document(json);
    if (!read.has_value()) {
      // A bare Json has no wiping destructor, so the partly read one is wiped by hand.
      wipe_texts(json);
      return tev::Err(std::move(read).error());
    }
    return json;
  }
  TEV_ASSIGN_OR_RETURN(Value v, d.read_value());
  return to_json(std::move(v));
}

tev::Result<Document, Error> read_json(Deserializer& d, Tag<Document>) {
  TEV_ASSIGN_OR_RETURN(Json json, read_json(d, Tag<Json>{}));
  return Document(std::move(json));
}

}  // namespace tev_json
