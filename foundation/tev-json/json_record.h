// The record-reader toolkit: how every record of the library is read from JSON.
//
// A record reader is an overload of `read_json(Deserializer&, Tag<T>)` in the
// record's own namespace (found by argument-dependent lookup):
//
//   struct Website {
//     std::string url;
//     std::string label;
//     std::optional<bool> autofill;   // optional: absent or null gives none
//     std::uint32_t rank = 0;         // defaulted below: absent keeps 0
//   };
//
//   tev::Result<Website, tev_json::Error> read_json(tev_json::Deserializer& d,
//                                                   tev_json::Tag<Website>) {
//     Website w;
//     TEV_TRY(tev_json::read_record(d, tev_json::Record{"Website"},
//                                   tev_json::field("url", w.url),
//                                   tev_json::field("label", w.label),
//                                   tev_json::field("autofill", w.autofill),
//                                   tev_json::field_or_default("rank", w.rank)));
//     return w;
//   }
//
//   auto site = tev_json::from_text<Website>(text);     // placed errors, trailing check
//   auto same = tev_json::from_value<Website>(value);   // from an already read Value
//
// What read_record does, for every record alike:
// - an object: keys matched exactly; a known key given twice fails with
//   "duplicate field `k`"; unknown keys are skipped (any depth, iteratively),
//   or refused with "unknown field `k`, expected ..." when Record says so;
//   afterwards the first missing required key in declaration order fails with
//   "missing field `k`" (optional targets become none, defaulted keep theirs);
// - an array of the values in declaration order (unless Record says
//   array_form = false): an array that ends early fails with "invalid length N,
//   expected struct X with M elements" (defaulted fields may be left out at the
//   end), one with more values fails where the extra value begins;
// - anything else: "invalid type: <found>, expected struct X".
// A field's own reader is `read<T>` (below) unless one is given:
//   tev_json::field("id", r.id, [](tev_json::Deserializer& d) { return read_id(d); })
// A required field whose type has no default value is read into an optional:
//   std::optional<Invocation> inv;
//   ... tev_json::required_field("invocation", inv) ...   // then std::move(*inv)
//
// Enumerations:
//   static constexpr std::string_view kKinds[] = {"Login", "Password"};
//   TEV_ASSIGN_OR_RETURN(std::size_t i, tev_json::read_unit_enum(d, {"Kind", kKinds}));
//     // "Login", or {"Login": null}; unknown names fail with "unknown variant ..."
//     // unless Variants::fallback names a catch-all.
//   tev_json::read_adjacently_tagged<T>(d, {"Enum", {"Enum", kNames}, "type", "content"},
//       [&](std::size_t variant, tev_json::Deserializer* content) -> tev::Result<T, Error> {...});
//     // content == nullptr when the content key is absent; content may come first.
//   tev_json::read_internally_tagged<T>(d, {"Recipient", {"Recipient", kNames}, "type"},
//       [&](std::size_t variant, tev_json::Deserializer& rest) -> tev::Result<T, Error> {...});
//     // the tag is a member beside the variant's own fields.
//   tev_json::read_untagged<T>(d, "Invocation", try_authenticated, try_unauthenticated);
//     // each alternative reads from the buffered Value; none fits: "data did
//     // not match any variant of untagged enum Invocation" (reasons dropped,
//     // and never formatted).
//   tev_json::read_untagged_with_direct<T>(d, "Invocation", read_from_text, try_authenticated, ...);
//     // the same outcome; over a text `read_from_text` is tried first and,
//     // where it succeeds, nothing is buffered.
//
// Errors: readers return the reader's own errors unchanged. Errors made by
// record code itself (a failed check) are made with Error::custom and come back
// unplaced; the enclosing reading places them the way the reader places its
// own data errors (at the end of the enclosing record), so just return them.
// A check of one value that should be placed at that value, as the reader's
// own type errors are, returns `d.place(error)` right after reading it.
// Over a buffered Value nothing is placed; the enclosing text reading places
// the failure when it surfaces there.
#ifndef TEV_FOUNDATION_TEV_JSON_JSON_RECORD_H_
#define TEV_FOUNDATION_TEV_JSON_JSON_RECORD_H_

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_error.h"
#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-json/json_value.h"

namespace tev_json {

template <class T>
struct Tag {
  using type = T;
};

// ---------------------------------------------------------------------------
// Readers of the built-in types.

tev::Result<bool, Error> read_json(Deserializer& d, Tag<bool>);
tev::Result<std::string, Error> read_json(Deserializer& d, Tag<std::string>);
tev::Result<double, Error> read_json(Deserializer& d, Tag<double>);
tev::Result<Number, Error> read_json(Deserializer& d, Tag<Number>);  // any JSON number, expected "a number"
tev::Result<Value, Error> read_json(Deserializer& d, Tag<Value>);    // any value

namespace internal {
// Reads a number for an integer target: unsigned and signed forms as read,
// floats refused ("invalid type: floating point `1.5`, expected u32").
tev::Result<Number, Error> read_integer_number(Deserializer& d, std::string_view expected);
Error integer_out_of_range(Deserializer& d, const Number& n, std::string_view expected);

template <class I>
constexpr std::string_view integer_name() {
  if constexpr (std::is_same_v<I, std::uint8_t>) return "u8";
  else if constexpr (std::is_same_v<I, std::uint16_t>) return "u16";
  else if constexpr (std::is_same_v<I, std::uint32_t>) return "u32";
  else if constexpr (std::is_same_v<I, std::uint64_t>) return "u64";
  else if constexpr (std::is_same_v<I, std::int8_t>) return "i8";
  else if constexpr (std::is_same_v<I, std::int16_t>) return "i16";
  else if constexpr (std::is_same_v<I, std::int32_t>) return "i32";
  else if constexpr (std::is_same_v<I, std::int64_t>) return "i64";
  else if constexpr (std::is_unsigned_v<I>) return "u64";
  else return "i64";
}
}  // namespace internal

// Integers, range-checked: "invalid value: integer `300`, expected u8".
template <class I>
  requires(std::integral<I> && !std::same_as<I, bool> && !std::same_as<I, char>)
tev::Result<I, Error> read_json(Deserializer& d, Tag<I>) {
  constexpr std::string_view name = internal::integer_name<I>();
  TEV_ASSIGN_OR_RETURN(Number n, internal::read_integer_number(d, name));
  if (n.is_unsigned()) {
    if (n.u64() <= static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return static_cast<I>(n.u64());
  } else {
    if constexpr (std::is_signed_v<I>) {
      if (n.i64() >= static_cast<std::int64_t>(std::numeric_limits<I>::min())) return static_cast<I>(n.i64());
    }
  }
  return tev::Err(internal::integer_out_of_range(d, n, name));
}

template <class T>
auto read(Deserializer& d) -> decltype(read_json(d, Tag<T>{})) {
  return read_json(d, Tag<T>{});
}

// Optional values: null gives none, anything else the inner reader's result.
namespace internal {
tev::Result<bool, Error> next_is_null(Deserializer& d);  // consumes the null
}
template <class T>
tev::Result<std::optional<T>, Error> read_json(Deserializer& d, Tag<std::optional<T>>) {
  TEV_ASSIGN_OR_RETURN(bool is_null, internal::next_is_null(d));
  if (is_null) return std::optional<T>();
  TEV_ASSIGN_OR_RETURN(T value, read<T>(d));
  return std::optional<T>(std::move(value));
}

// Reads an array, calling `element(d)` (-> Result<void, Error>) for each
// element; `expected` names the array in invalid-type messages.
template <class F>
tev::Result<void, Error> read_sequence(Deserializer& d, std::string_view expected, F&& element);
namespace internal {
tev::Result<void, Error> read_sequence_impl(Deserializer& d, std::string_view expected, void* ctx,
                                            tev::Result<void, Error> (*element)(void*, Deserializer&));
}
template <class F>
tev::Result<void, Error> read_sequence(Deserializer& d, std::string_view expected, F&& element) {
  using Fn = std::remove_reference_t<F>;
  return internal::read_sequence_impl(d, expected, static_cast<void*>(&element),
                                      [](void* ctx, Deserializer& inner) -> tev::Result<void, Error> {
                                        return (*static_cast<Fn*>(ctx))(inner);
                                      });
}

// Lists: "a sequence"; failed as a whole by the first bad element.
template <class T>
tev::Result<std::vector<T>, Error> read_json(Deserializer& d, Tag<std::vector<T>>) {
  std::vector<T> out;
  TEV_TRY(read_sequence(d, "a sequence", [&](Deserializer& e) -> tev::Result<void, Error> {
    TEV_ASSIGN_OR_RETURN(T value, read<T>(e));
    out.push_back(std::move(value));
    return {};
  }));
  return out;
}

// Expects null ("invalid type: ..., expected unit" otherwise, or the given text).
tev::Result<void, Error> read_unit(Deserializer& d, std::string_view expected = "unit");

// ---------------------------------------------------------------------------
// Whole texts and values.

// Reads a T from a whole text: the reader's placed errors; after the value only
// whitespace ("trailing characters").
template <class T>
tev::Result<T, Error> from_text(std::string_view text) {
  TextDeserializer d(text);
  TEV_ASSIGN_OR_RETURN(T value, read<T>(d));
  TEV_TRY(d.finish());
  return value;
}
// The same with a reader function instead of read<T>.
template <class F>
auto from_text_with(std::string_view text, F&& reader) -> decltype(reader(std::declval<Deserializer&>())) {
  TextDeserializer d(text);
  auto result = reader(static_cast<Deserializer&>(d));
  if (!result.has_value()) return result;
  TEV_TRY(d.finish());
  return result;
}
// Reads a T from a Value (errors unplaced).
template <class T>
tev::Result<T, Error> from_value(const Value& value) {
  ValueDeserializer d(value);
  return read<T>(d);
}

// ---------------------------------------------------------------------------
// Records.

enum class RecordKind {
  Struct,         // "struct X", "struct X with N elements"
  StructVariant,  // "struct variant X::Y", "struct variant X::Y with N elements"
};

struct Record {
  std::string_view name;
  bool deny_unknown_fields = false;  // "unknown field `k`, expected ..." instead of skipping
  bool array_form = true;            // also read from an array of the values
  RecordKind kind = RecordKind::Struct;
  // Object form: unknown members are read whole and appended here (arrival
  // order, repeated keys kept) instead of being skipped.
  Value::Object* set_aside = nullptr;

  std::string expecting() const;                       // "struct X"
  std::string expecting_elements(std::size_t n) const;  // "struct X with N elements"
};

namespace internal {
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

struct FieldSlot {
  std::string_view key;
  bool absent_is_none;  // object form: an absent key is fine (optional target)
  bool defaulted;       // absent key (or an array ending before it) keeps the target
  void* ctx;
  tev::Result<void, Error> (*read)(void* ctx, Deserializer& d);
  void (*set_none)(void* ctx);  // optional target, key absent
  std::string_view alias = {};  // a second key for the same field (errors name `key`)
};

tev::Result<void, Error> read_record_impl(Deserializer& d, const Record& record, std::span<FieldSlot> fields);

struct DefaultReader {
  template <class T>
  tev::Result<T, Error> operator()(Deserializer& d, Tag<T>) const {
    return read<T>(d);
  }
};
}  // namespace internal

template <class T, class F>
class FieldSpec {
 public:
  FieldSpec(std::string_view key, T& target, F reader, bool defaulted)
      : key_(key), target_(&target), reader_(std::move(reader)), defaulted_(defaulted) {}

  internal::FieldSlot slot() {
    return internal::FieldSlot{key_, internal::is_optional<T>::value, defaulted_, this, &FieldSpec::read_into,
                               &FieldSpec::reset, alias_};
  }

  // Also fills the field from the member `alias`; one of the two keys may
  // come once, and errors about the field name the main key.
  FieldSpec&& also(std::string_view alias) && {
    alias_ = alias;
    return std::move(*this);
  }

 private:
  static tev::Result<void, Error> read_into(void* ctx, Deserializer& d) {
    auto* self = static_cast<FieldSpec*>(ctx);
    tev::Result<T, Error> value = self->invoke(d);
    if (!value.has_value()) return tev::Err(std::move(value).error());
    *self->target_ = std::move(value).value();
    return {};
  }
  static void reset(void* ctx) {
    if constexpr (internal::is_optional<T>::value) static_cast<FieldSpec*>(ctx)->target_->reset();
  }
  tev::Result<T, Error> invoke(Deserializer& d) {
    if constexpr (std::is_same_v<F, internal::DefaultReader>) {
      return reader_(d, Tag<T>{});
    } else {
      return reader_(d);
    }
  }

  std::string_view key_;
  T* target_;
  F reader_;
  bool defaulted_;
  std::string_view alias_;
};

// A field read with read<T>; required unless T is std::optional.
template <class T>
FieldSpec<T, internal::DefaultReader> field(std::string_view key, T& target) {
  return FieldSpec<T, internal::DefaultReader>(key, target, internal::DefaultReader{}, false);
}
// A field read with `reader(Deserializer&) -> tev::Result<T, Error>`.
template <class T, class F>
FieldSpec<T, F> field(std::string_view key, T& target, F reader) {
  return FieldSpec<T, F>(key, target, std::move(reader), false);
}
// A field also read from a second key:
//   tev_json::field("description", g.description).also("desc")
// A field that keeps the target's current value when its key is absent.
template <class T>
FieldSpec<T, internal::DefaultReader> field_or_default(std::string_view key, T& target) {
  return FieldSpec<T, internal::DefaultReader>(key, target, internal::DefaultReader{}, true);
}
template <class T, class F>
FieldSpec<T, F> field_or_default(std::string_view key, T& target, F reader) {
  return FieldSpec<T, F>(key, target, std::move(reader), true);
}

// A required field of a type without a default value: read into an optional
// that stays empty until its key is read ("missing field" when absent; null is
// not "absent" here but must be a valid T).
template <class T, class F>
class RequiredFieldSpec {
 public:
  RequiredFieldSpec(std::string_view key, std::optional<T>& target, F reader)
      : key_(key), target_(&target), reader_(std::move(reader)) {}

  internal::FieldSlot slot() {
    return internal::FieldSlot{key_, false, false, this, &RequiredFieldSpec::read_into, &RequiredFieldSpec::reset};
  }

 private:
  static tev::Result<void, Error> read_into(void* ctx, Deserializer& d) {
    auto* self = static_cast<RequiredFieldSpec*>(ctx);
    tev::Result<T, Error> value = self->invoke(d);
    if (!value.has_value()) return tev::Err(std::move(value).error());
    self->target_->emplace(std::move(value).value());
    return {};
  }
  static void reset(void*) {}
  tev::Result<T, Error> invoke(Deserializer& d) {
    if constexpr (std::is_same_v<F, internal::DefaultReader>) {
      return reader_(d, Tag<T>{});
    } else {
      return reader_(d);
    }
  }

  std::string_view key_;
  std::optional<T>* target_;
  F reader_;
};

template <class T>
RequiredFieldSpec<T, internal::DefaultReader> required_field(std::string_view key, std::optional<T>& target) {
  return RequiredFieldSpec<T, internal::DefaultReader>(key, target, internal::DefaultReader{});
}
template <class T, class F>
RequiredFieldSpec<T, F> required_field(std::string_view key, std::optional<T>& target, F reader) {
  return RequiredFieldSpec<T, F>(key, target, std::move(reader));
}

template <class... Fields>
tev::Result<void, Error> read_record(Deserializer& d, const Record& record, Fields&&... fields) {
  if constexpr (sizeof...(Fields) == 0) {
    return internal::read_record_impl(d, record, {});
  } else {
    internal::FieldSlot slots[] = {fields.slot()...};
    return internal::read_record_impl(d, record, slots);
  }
}

// ---------------------------------------------------------------------------
// Enumerations.

struct Variants {
  std::string_view enum_name;
  std::span<const std::string_view> names;
  // Index given to every unknown name (a catch-all such as `Unsupported`).
  std::optional<std::size_t> fallback = std::nullopt;
};

// A variant named by its text (exact, case-sensitive) or, over a buffered
// Value, by its index ("invalid value: integer `29`, expected variant index
// 0 <= i < 29"); anything else: "invalid type: ..., expected variant identifier".
tev::Result<std::size_t, Error> read_variant_identifier(Deserializer& d, const Variants& variants);

// A unit enumeration: "Name", or the one-member object {"Name": null}.
tev::Result<std::size_t, Error> read_unit_enum(Deserializer& d, const Variants& variants);

struct AdjacentTagging {
  std::string_view enum_name;
  Variants variants;
  std::string_view tag = "type";
  std::string_view content = "content";
  bool deny_unknown_fields = false;
};

struct InternalTagging {
  std::string_view enum_name;
  Variants variants;
  std::string_view tag = "type";
};

namespace internal {
// Reads the tag and buffers the other members (object form) or the other
// elements (array form: the tag first).
tev::Result<std::size_t, Error> read_internal_tag(Deserializer& d, const InternalTagging& tagging, Value& rest);
tev::Result<void, Error> read_adjacently_tagged_impl(
    Deserializer& d, const AdjacentTagging& tagging, void* ctx,
    tev::Result<void, Error> (*content)(void* ctx, std::size_t variant, Deserializer* d));
tev::Result<Value, Error> buffer_value(Deserializer& d);
Error untagged_mismatch(std::string_view enum_name);
}  // namespace internal

// An enumeration with data, {"type": "Variant", "content": ...} in either
// order (other keys skipped), or the array [variant, content].
// `read_content(std::size_t variant, Deserializer* content) -> tev::Result<T, Error>`;
// content is nullptr when the content key is absent (fine for variants
// without data; others should fail with Error::missing_field(tagging.content)).
template <class T, class F>
tev::Result<T, Error> read_adjacently_tagged(Deserializer& d, const AdjacentTagging& tagging, F&& read_content) {
  std::optional<T> out;
  auto call = [&](std::size_t variant, Deserializer* content) -> tev::Result<void, Error> {
    TEV_ASSIGN_OR_RETURN(T value, read_content(variant, content));
    out.emplace(std::move(value));
    return {};
  };
  using Call = decltype(call);
  TEV_TRY(internal::read_adjacently_tagged_impl(
      d, tagging, &call, [](void* ctx, std::size_t variant, Deserializer* content) -> tev::Result<void, Error> {
        return (*static_cast<Call*>(ctx))(variant, content);
      }));
  return std::move(*out);
}

// An enumeration whose tag is a member of the variant's own object:
// {"type": "Email", "email": "..."} (the tag may stand anywhere; also the
// array [tag, values...]). `read_variant(std::size_t variant, Deserializer& rest)
// -> tev::Result<T, Error>` reads the variant from the other members, e.g. with
// read_record(rest, Record{"Recipient::Email", false, true, RecordKind::StructVariant}, ...).
// Anything but an object or array: "invalid type: ..., expected internally tagged enum X".
template <class T, class F>
tev::Result<T, Error> read_internally_tagged(Deserializer& d, const InternalTagging& tagging, F&& read_variant) {
  Value rest;
  const WipedOnExit wiped(rest);
  TEV_ASSIGN_OR_RETURN(std::size_t variant, internal::read_internal_tag(d, tagging, rest));
  ValueDeserializer inner(rest);
  return read_variant(variant, static_cast<Deserializer&>(inner));
}

// Tries the alternatives (each `(Deserializer&) -> tev::Result<T, Error>`) in
// order on the buffered value; the first that fits is the result.
template <class T, class... Alternatives>
tev::Result<T, Error> read_untagged(Deserializer& d, std::string_view enum_name, Alternatives&&... alternatives) {
  TEV_ASSIGN_OR_RETURN(Value buffered, internal::buffer_value(d));
  const WipedOnExit wiped(buffered);
  std::optional<T> out;
  auto attempt = [&](auto& alternative) {
    if (out.has_value()) return;
    ValueDeserializer inner(buffered);
    const internal::DiscardedMessages unseen;  // an alternative's failure is never shown
    tev::Result<T, Error> r = alternative(static_cast<Deserializer&>(inner));
    if (r.has_value()) out.emplace(std::move(r).value());
  };
  (attempt(alternatives), ...);
  if (!out.has_value()) return tev::Err(internal::untagged_mismatch(enum_name));
  return std::move(*out);
}

// The same enumeration, read straight from a text where a reader can tell the
// alternative as it goes: `direct(TextDeserializer&) -> tev::Result<T, Error>`
// may fail on anything it does not take (its messages are never formatted),
// but where it succeeds it must give exactly what read_untagged would give.
// Over a text it is tried first, tentatively (see TextDeserializer::tentative);
// when it fails, the reader goes back to where the value began and reads it as
// read_untagged does, so outcomes, messages and positions are read_untagged's.
template <class T, class Direct, class... Alternatives>
tev::Result<T, Error> read_untagged_with_direct(Deserializer& d, std::string_view enum_name, Direct&& direct,
                                                Alternatives&&... alternatives) {
  if (TextDeserializer* text = d.as_text()) {
    const TextDeserializer::Mark start = text->mark();
    {
      const TextDeserializer::TentativeScope tentative(*text);
      const internal::DiscardedMessages unseen;
      tev::Result<T, Error> r = direct(*text);
      if (r.has_value()) return r;
    }
    text->rewind(start);
  }
  return read_untagged<T>(d, enum_name, std::forward<Alternatives>(alternatives)...);
}

}  // namespace tev_json

#endif  // TEV_FOUNDATION_TEV_JSON_JSON_RECORD_H_
