/*
 * Implements conversion, comparison, lookup and wiping for the JSON value tree. Comparison
 * descends through the variant and its vectors to the member and number comparisons, and wiping
 * recurses the same way, so both go as deep as the nesting. Lookup is a linear scan of one
 * object's members.
 */
#include "foundation/tev-json/json_value.h"

#include "foundation/tev-base/secret.h"

namespace tev_json {

// Integers beyond 2^53 may round: 9007199254740993 becomes 9007199254740992.
double Number::as_double() const {
  switch (kind_) {
    case Kind::Unsigned: return static_cast<double>(u_);
    case Kind::Signed: return static_cast<double>(i_);
    case Kind::Float: return d_;
  }
  return 0;
}

bool operator==(const Number& a, const Number& b) {
  // The kinds must match before a union member is read, since the kind tells which one is live.
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case Number::Kind::Unsigned: return a.u_ == b.u_;
    case Number::Kind::Signed: return a.i_ == b.i_;
    // NaN differs even from itself, while 0.0 equals -0.0.
    case Number::Kind::Float: return a.d_ == b.d_;
  }
  return false;
}

const Value* Value::find(std::string_view key) const {
  if (!is_object()) return nullptr;
  for (const Member& m : as_object()) {
    if (m.key == key) return &m.value;
  }
  return nullptr;
}

void Value::push_member(std::string key, Value value) {
  as_object().push_back(Member{std::move(key), std::move(value)});
}

void Value::wipe_texts() noexcept {
  switch (type()) {
    case Type::String: tev::internal::secure_wipe(as_string()); break;
    case Type::Array:
      for (Value& element : as_array()) element.wipe_texts();
      break;
    case Type::Object:
      for (Member& m : as_object()) {
        // Keys are zeroed too, so later lookups by the old names fail.
        tev::internal::secure_wipe(m.key);
        m.value.wipe_texts();
      }
      break;
    default: break;
  }
}

bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

std::string_view type_name(Value::Type type) {
  switch (type) {
    case Value::Type::Null: return "null";
    case Value::Type::Bool: return "boolean";
    case Value::Type::Number: return "number";
    case Value::Type::String: return "string";
    case Value::Type::Array: return "array";
    case Value::Type::Object: return "object";
  }
  return "value";
}

}  // namespace tev_json
