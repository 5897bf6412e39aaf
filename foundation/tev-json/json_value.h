// The generic JSON value produced by the reader.
//
// Unlike a map, an object keeps its members as read: in order, repeated keys
// included, so that record readers can refuse a repeated key. Numbers keep the
// form they were read in: unsigned 64-bit (non-negative integers that fit),
// signed 64-bit (negative integers that fit), or double (anything with a
// fraction or an exponent, -0, and integers beyond 64 bits), so that `3`,
// `3.0` and `3e0` stay apart.
#ifndef TEV_FOUNDATION_TEV_JSON_JSON_VALUE_H_
#define TEV_FOUNDATION_TEV_JSON_JSON_VALUE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tev_json {

class Number {
 public:
  enum class Kind { Unsigned, Signed, Float };

  constexpr Number() : kind_(Kind::Unsigned), u_(0) {}
  static constexpr Number from_u64(std::uint64_t v) { Number n; n.kind_ = Kind::Unsigned; n.u_ = v; return n; }
  // Signed form; a non-negative value is kept in the unsigned form, as the reader does.
  static constexpr Number from_i64(std::int64_t v) {
    if (v >= 0) return from_u64(static_cast<std::uint64_t>(v));
    Number n; n.kind_ = Kind::Signed; n.i_ = v; return n;
  }
  static constexpr Number from_double(double v) { Number n; n.kind_ = Kind::Float; n.d_ = v; return n; }

  constexpr Kind kind() const { return kind_; }
  constexpr bool is_unsigned() const { return kind_ == Kind::Unsigned; }
  constexpr bool is_signed() const { return kind_ == Kind::Signed; }
  constexpr bool is_float() const { return kind_ == Kind::Float; }
  constexpr bool is_integer() const { return kind_ != Kind::Float; }
  // The raw value of each form (only the one of kind() is meaningful).
  constexpr std::uint64_t u64() const { return u_; }
  constexpr std::int64_t i64() const { return i_; }
  constexpr double f64() const { return d_; }
  // The value as a double, whatever the form.
  double as_double() const;

  // Same form and same value.
  friend bool operator==(const Number& a, const Number& b);

 private:
  Kind kind_;
  union {
    std::uint64_t u_;
    std::int64_t i_;
    double d_;
  };
};

struct Member;

class Value {
 public:
  enum class Type { Null, Bool, Number, String, Array, Object };
  using Array = std::vector<Value>;
  using Object = std::vector<Member>;  // in order, repeated keys kept

  // (Defined below, once Member is complete.)
  Value();  // null
  explicit Value(bool b);
  explicit Value(Number n);
  explicit Value(std::string s);
  explicit Value(std::string_view s);
  explicit Value(const char* s);
  explicit Value(Array a);
  explicit Value(Object o);
  Value(const Value&);
  Value(Value&&) noexcept;
  Value& operator=(const Value&);
  Value& operator=(Value&&) noexcept;
  ~Value();

  static Value null();
  static Value array();
  static Value object();

  Type type() const { return static_cast<Type>(data_.index()); }
  bool is_null() const { return type() == Type::Null; }
  bool is_bool() const { return type() == Type::Bool; }
  bool is_number() const { return type() == Type::Number; }
  bool is_string() const { return type() == Type::String; }
  bool is_array() const { return type() == Type::Array; }
  bool is_object() const { return type() == Type::Object; }

  // Accessors of the held alternative; the type must match.
  bool as_bool() const { return std::get<bool>(data_); }
  const Number& as_number() const { return std::get<Number>(data_); }
  const std::string& as_string() const { return std::get<std::string>(data_); }
  std::string& as_string() { return std::get<std::string>(data_); }
  const Array& as_array() const { return std::get<Array>(data_); }
  Array& as_array() { return std::get<Array>(data_); }
  const Object& as_object() const { return std::get<Object>(data_); }
  Object& as_object() { return std::get<Object>(data_); }

  // Objects: the value of the first member with `key`, or nullptr (also when
  // this is not an object).
  const Value* find(std::string_view key) const;
  // Appends a member (a repeated key is kept as a second member).
  void push_member(std::string key, Value value);

  // Clears, in place, the storage of every string and key this value holds
  // (small-string buffers included; lengths stay, bytes become zero). For a
  // copy of input that may carry secrets, just before it goes.
  void wipe_texts() noexcept;

  // Structural equality: same type, numbers in the same form, members in the
  // same order.
  friend bool operator==(const Value& a, const Value& b);

 private:
  std::variant<std::monostate, bool, Number, std::string, Array, Object> data_;
};

struct Member {
  std::string key;
  Value value;
  friend bool operator==(const Member& a, const Member& b) = default;
};

inline Value::Value() = default;
inline Value::Value(bool b) : data_(b) {}
inline Value::Value(Number n) : data_(n) {}
inline Value::Value(std::string s) : data_(std::move(s)) {}
inline Value::Value(std::string_view s) : data_(std::string(s)) {}
inline Value::Value(const char* s) : data_(std::string(s)) {}
inline Value::Value(Array a) : data_(std::move(a)) {}
inline Value::Value(Object o) : data_(std::move(o)) {}
inline Value::Value(const Value&) = default;
inline Value::Value(Value&&) noexcept = default;
inline Value& Value::operator=(const Value&) = default;
inline Value& Value::operator=(Value&&) noexcept = default;
inline Value::~Value() = default;
inline Value Value::null() { return Value(); }
inline Value Value::array() { return Value(Array{}); }
inline Value Value::object() { return Value(Object{}); }

// Wipes the texts of a value when the scope ends: for a value held a while
// that may carry a secret the reader copies out into a secret type.
class WipedOnExit {
 public:
  explicit WipedOnExit(Value& held) : held_(held) {}
  ~WipedOnExit() { held_.wipe_texts(); }
  WipedOnExit(const WipedOnExit&) = delete;
  WipedOnExit& operator=(const WipedOnExit&) = delete;

 private:
  Value& held_;
};

// Name of a type for messages ("null", "boolean", "number", "string", "array", "object").
std::string_view type_name(Value::Type type);

}  // namespace tev_json

#endif  // TEV_FOUNDATION_TEV_JSON_JSON_VALUE_H_
