/*
 * Reads typed values from a Deserializer: scalars, sequences, records, and enums that are plain,
 * adjacently tagged or internally tagged. The readers peek at the kind of the next value before
 * they consume it, so that a mismatch can be reported in terms of what was expected. Containers
 * follow one pattern: enter, run a body that returns its result, leave whatever that result was,
 * and let finish_container choose the error to report. Fields, elements and enum contents are read
 * through function pointers with an untyped ctx, which is handed on untouched. Some paths differ
 * by source, since a Value can be looked at in place while a text can only be read forward or
 * rewound to a mark.
 */
#include "foundation/tev-json/json_record.h"

namespace tev_json {

using tev::Err;

namespace {

// The ending of a container is read even when its body failed, so that an
// unplaced failure gets the position the reader reaches there; the body's
// failure comes first.
tev::Result<void, Error> finish_container(Deserializer& d, tev::Result<void, Error> body,
                                          tev::Result<void, Error> end) {
  if (!body.has_value()) return Err(d.place(std::move(body).error()));
  if (!end.has_value()) return Err(d.place(std::move(end).error()));
  return {};
}

// The first equal name wins. Without a match the result is the fallback, so with a fallback set
// the callers never reach their unknown-variant errors; without one it is empty and they do.
std::optional<std::size_t> find_variant(const Variants& variants, std::string_view name) {
  for (std::size_t i = 0; i < variants.names.size(); ++i) {
    if (variants.names[i] == name) return i;
  }
  return variants.fallback;
}

}  // namespace

// ---------------------------------------------------------------------------
// Built-in types.

tev::Result<bool, Error> read_json(Deserializer& d, Tag<bool>) {
  // Peeking consumes nothing, so invalid_type can still describe the value that is there. The Tag
  // parameter carries no data and only selects the overload.
  TEV_ASSIGN_OR_RETURN(Peek p, d.peek());
  if (p == Peek::True || p == Peek::False) return d.read_bool();
  return Err(d.invalid_type("a boolean"));
}

tev::Result<std::string, Error> read_json(Deserializer& d, Tag<std::string>) {
  TEV_ASSIGN_OR_RETURN(Peek p, d.peek());
  if (p == Peek::String) return d.read_string();
  return Err(d.invalid_type("a string"));
}

// Takes any number, whole ones too. Large integers may lose digits: 9007199254740993 (2^53 + 1)
// has no exact double.
tev::Result<double, Error> read_json(Deserializer& d, Tag<double>) {
  TEV_ASSIGN_OR_RETURN(Peek p, d.peek());
  if (p != Peek::Number) return Err(d.invalid_type("f64"));
  TEV_ASSIGN_OR_RETURN(Number n, d.read_number());
  return n.as_double();
}

tev::Result<Number, Error> read_json(Deserializer& d, Tag<Number>) {
  TEV_ASSIGN_OR_RETURN(Peek p, d.peek());
  if (p != Peek::Number) return Err(d.invalid_type("a number"));
  return d.read_number();
}

// No peek here, since no kind of value is a mismatch for Value.
tev::Result<Value, Error> read_json(Deserializer& d, Tag<Value>) { return d.read_value(); }

namespace internal {

// Checks only that the number is an integer, not that it fits the caller's type;
// integer_out_of_range makes the error for that.
tev::Result<Number, Error> read_integer_number(Deserializer& d, std::string_view expected) {
  TEV_ASSIGN_OR_RETURN(Peek p, d.peek());
  if (p != Peek::Number) return Err(d.invalid_type(expected));
  TEV_ASSIGN_OR_RETURN(Number n, d.read_number());
  // The peek tells only that a number comes, so its form is known after reading it. 3.0 is refused
  // although it is whole, and so is 18446744073709551616, which is too large for u64 and therefore
  // read as a double. The error is built apart from the reader, so place has to give it a
  // position.
  if (n.is_float()) return Err(d.place(Error::invalid_type(Unexpected::floating(n.f64()), expected)));
  return n;
}

Error integer_out_of_range(Deserializer& d, const Number& n, std::string_view expected) {
  return d.place(Error::invalid_value(unexpected_of(n), expected));
}

// Consumes the null when the answer is true. On false the value is still unread, and the caller
// goes on to read it.
tev::Result<bool, Error> next_is_null(Deserializer& d) {
  TEV_ASSIGN_OR_RETURN(Peek p, d.peek());
  if (p != Peek::Null) return false;
  TEV_TRY(d.read_null());
  return true;
}

// Reads an array by calling element once for each entry. The callback has to consume exactly that
// entry, because has_next_element is asked again right after it.
tev::Result<void, Error> read_sequence_impl(Deserializer& d, std::string_view expected, void* ctx,
                                            tev::Result<void, Error> (*element)(void*, Deserializer&)) {
  TEV_ASSIGN_OR_RETURN(Peek p, d.peek());
  if (p != Peek::Array) return Err(d.invalid_type(expected));
  TEV_TRY(d.enter_array());
  // The body is a lambda so that the returns hidden in the macros leave only the lambda. In the
  // function itself they would pass by leave_array.
  auto body = [&]() -> tev::Result<void, Error> {
    for (;;) {
      TEV_ASSIGN_OR_RETURN(bool more, d.has_next_element());
      if (!more) return {};
      TEV_TRY(element(ctx, d));
    }
  }();
  // A statement of its own, after the body. Both move the same reader, and C++ does not fix the
  // order in which arguments are evaluated, so the two calls must not be moved into the call
  // below.
  auto end = d.leave_array();
  return finish_container(d, std::move(body), std::move(end));
}

}  // namespace internal

tev::Result<void, Error> read_unit(Deserializer& d, std::string_view expected) {
  TEV_ASSIGN_OR_RETURN(Peek p, d.peek());
  if (p != Peek::Null) return Err(d.invalid_type(expected));
  return d.read_null();
}

// ---------------------------------------------------------------------------
// Records.

std::string Record::expecting() const {
  return std::string(kind == RecordKind::Struct ? "struct " : "struct variant ") + std::string(name);
}

// For a struct P this gives "struct P with 1 element" or "struct P with 2 elements"; zero takes
// the plural as well.
std::string Record::expecting_elements(std::size_t n) const {
  return expecting() + " with " + std::to_string(n) + (n == 1 ? " element" : " elements");
}

namespace internal {
namespace {

// Reads the members of an object already entered, in the order they come, and then settles the
// fields that did not. The caller leaves the object and places the errors made here.
tev::Result<void, Error> visit_record_map(Deserializer& d, const Record& record, std::span<FieldSlot> fields) {
  // Which fields were read; most records have few, whose flags sit here.
  constexpr std::size_t kInlineFields = 32;
  unsigned char inline_seen[kInlineFields] = {};
  std::vector<unsigned char> heap_seen;
  unsigned char* seen = inline_seen;
  // Up to 32 fields need no allocation; from 33 on the flags live in heap_seen. seen points into
  // its buffer, so the vector must not be resized after this.
  if (fields.size() > kInlineFields) {
    heap_seen.assign(fields.size(), 0);
    seen = heap_seen.data();
  }
  for (;;) {
    TEV_ASSIGN_OR_RETURN(std::optional<std::string> key, d.next_key());
    if (!key.has_value()) break;
    // The search ends with i at the matching field, or at fields.size() for an unknown key. An
    // empty alias means there is none; without that test, an empty key in the input would match
    // any field that has no alias.
    std::size_t i = 0;
    while (i < fields.size() && fields[i].key != *key && (fields[i].alias.empty() || fields[i].alias != *key)) ++i;
    if (i == fields.size()) {
      // An unknown key is refused, kept or skipped, in this order of precedence: with
      // deny_unknown_fields set, set_aside gets nothing. The error lists the main keys but not the
      // aliases.
      if (record.deny_unknown_fields) {
        std::vector<std::string_view> names;
        for (const FieldSlot& f : fields) names.push_back(f.key);
        return Err(Error::unknown_field(*key, names));
      }
      if (record.set_aside != nullptr) {
        TEV_ASSIGN_OR_RETURN(Value value, d.read_value());
        // Unknown keys are not checked for repeats; each one is appended in input order.
        record.set_aside->push_back(Member{std::move(*key), std::move(value)});
        continue;
      }
      TEV_TRY(d.skip());
      continue;
    }
    // Checked before reading, so a second value does not overwrite the first. A key and its alias
    // share one flag: having both is a duplicate too, and it is reported under the main key.
    if (seen[i] != 0) return Err(Error::duplicate_field(fields[i].key));
    seen[i] = 1;
    TEV_TRY(fields[i].read(fields[i].ctx, d));
  }
  // With several fields missing, the first in slot order is reported, wherever the others would
  // have stood. A defaulted field is left untouched, even if it is also marked absent_is_none.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (seen[i] != 0 || fields[i].defaulted) continue;
    if (fields[i].absent_is_none) {
      fields[i].set_none(fields[i].ctx);
      continue;
    }
    return Err(Error::missing_field(fields[i].key));
  }
  return {};
}

// Matches the elements to the fields by position, so the order of the slots is part of the format.
// Elements after the last field are not read here and are left to leave_array.
tev::Result<void, Error> visit_record_seq(Deserializer& d, const Record& record, std::span<FieldSlot> fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    TEV_ASSIGN_OR_RETURN(bool more, d.has_next_element());
    if (!more) {
      // Only defaulted fields may be absent in this form; absent_is_none does not count. The loop
      // goes on and asks has_next_element again for the next field, so that has to keep answering
      // false at the end. With three required fields and one element, the error gives length 1 and
      // expects 3 elements.
      if (fields[i].defaulted) continue;
      return Err(Error::invalid_length(i, record.expecting_elements(fields.size())));
    }
    TEV_TRY(fields[i].read(fields[i].ctx, d));
  }
  return {};
}

}  // namespace

tev::Result<void, Error> read_record_impl(Deserializer& d, const Record& record, std::span<FieldSlot> fields) {
  TEV_ASSIGN_OR_RETURN(Peek p, d.peek());
  if (p == Peek::Object) {
    TEV_TRY(d.enter_object());
    auto body = visit_record_map(d, record, fields);
    auto end = d.leave_object();
    return finish_container(d, std::move(body), std::move(end));
  }
  if (p == Peek::Array) {
    TEV_TRY(d.enter_array());
    // Without array_form the body is an error at once and no element is read. The array is still
    // entered and left, so this failure takes the same way through finish_container as the others.
    auto body = record.array_form
                    ? visit_record_seq(d, record, fields)
                    : tev::Result<void, Error>(Err(Error::invalid_type(Unexpected::sequence(), record.expecting())));
    auto end = d.leave_array();
    return finish_container(d, std::move(body), std::move(end));
  }
  return Err(d.invalid_type(record.expecting()));
}

}  // namespace internal

// ---------------------------------------------------------------------------
// Enumerations.

tev::Result<std::size_t, Error> read_variant_identifier(Deserializer& d, const Variants& variants) {
  // A variant may be given by its index only when reading from a Value; a text has to give the
  // name. Negative numbers and doubles are not taken as an index and end in the type error below.
  if (ValueDeserializer* vd = d.as_value()) {
    const Value* v = vd->current();
    if (v != nullptr && v->is_number() && v->as_number().is_unsigned()) {
      // Copied out before skip moves the reader past the number.
      const std::uint64_t index = v->as_number().u64();
      TEV_TRY(d.skip());
      // Compared as 64 bits before the cast to size_t, so a large index cannot be cut down to a
      // valid one. With three names 2 is accepted and 3 is not. The fallback applies to names
      // only, so it does not rescue an index out of range.
      if (index < variants.names.size()) return static_cast<std::size_t>(index);
      return Err(Error::invalid_value(Unexpected::unsigned_integer(index),
                                      "variant index 0 <= i < " + std::to_string(variants.names.size())));
    }
  }
  TEV_ASSIGN_OR_RETURN(Peek p, d.peek());
  if (p != Peek::String) return Err(d.invalid_type("variant identifier"));
  TEV_ASSIGN_OR_RETURN(std::string name, d.read_string());
  if (auto i = find_variant(variants, name)) return *i;
  return Err(d.place(Error::unknown_variant(name, variants.names)));
}

// Accepts a variant without data as "A" or as {"A": null}. Unlike read_variant_identifier, it
// takes no index, even over a Value.
tev::Result<std::size_t, Error> read_unit_enum(Deserializer& d, const Variants& variants) {
  if (ValueDeserializer* vd = d.as_value()) {
    const Value* v = vd->current();
    if (v == nullptr) return Err(d.invalid_type("string or map"));
    if (v->is_string()) {
      // The value is consumed first and then examined through v, which points into the Value being
      // read. That Value therefore has to stay alive and unchanged until this returns.
      TEV_TRY(d.skip());
      if (auto i = find_variant(variants, v->as_string())) return *i;
      return Err(Error::unknown_variant(v->as_string(), variants.names));
    }
    if (!v->is_object()) return Err(d.invalid_type("string or map"));
    TEV_TRY(d.skip());
    const auto& members = v->as_object();
    // An empty object names no variant and one with two members names no single one, so both are
    // refused before any name is looked up.
    if (members.size() != 1) return Err(Error::invalid_value(Unexpected::map(), "map with a single key"));
    auto i = find_variant(variants, members[0].key);
    if (!i.has_value()) return Err(Error::unknown_variant(members[0].key, variants.names));
    if (!members[0].value.is_null()) {
      return Err(Error::invalid_type(unexpected_of(members[0].value), "unit variant"));
    }
    return *i;
  }
  TEV_ASSIGN_OR_RETURN(Peek p, d.peek());
  // The peek left the string unread, so it can be handed on whole.
  if (p == Peek::String) return read_variant_identifier(d, variants);
  TextDeserializer* td = d.as_text();
  if (p != Peek::Object || td == nullptr) {
    // From a text, any other kind is reported as a syntax error with its own code, not as a type
    // mismatch as it is over a Value.
    if (td != nullptr) return Err(td->peek_error(ErrorCode::ExpectedSomeValue));
    return Err(d.invalid_type("string or map"));
  }
  // The steps follow the text {"A": null}: brace, name, colon, null, closing brace. The name is
  // read as an ordinary string value, so the colon after it has to be consumed separately.
  TEV_TRY(td->enter_enum_object());
  TEV_ASSIGN_OR_RETURN(std::size_t index, read_variant_identifier(d, variants));
  TEV_TRY(td->enum_variant_colon());
  TEV_TRY(read_unit(d, "unit"));
  TEV_TRY(d.leave_enum_object());
  return index;
}

namespace internal {

namespace {

// None means that the object has ended, not that some key was irrelevant.
enum class Relevant { Tag, Content, None };

// Passes over members that are neither tag nor content, or refuses them when unknown fields are
// denied. After Tag or Content the reader stands before that member's value, and the caller must
// consume it before calling again.
tev::Result<Relevant, Error> next_relevant_key(Deserializer& d, const AdjacentTagging& tagging) {
  for (;;) {
    TEV_ASSIGN_OR_RETURN(std::optional<std::string> key, d.next_key());
    if (!key.has_value()) return Relevant::None;
    if (*key == tagging.tag) return Relevant::Tag;
    if (*key == tagging.content) return Relevant::Content;
    if (tagging.deny_unknown_fields) {
      const std::string_view names[] = {tagging.tag, tagging.content};
      return Err(Error::unknown_field(*key, names));
    }
    TEV_TRY(d.skip());
  }
}

// After tag and content: neither may come again.
tev::Result<void, Error> no_more_tag_or_content(Deserializer& d, const AdjacentTagging& tagging) {
  // One call is enough: it returns None only after going through all the members that are left,
  // and anything else is already a repeat.
  TEV_ASSIGN_OR_RETURN(Relevant r, next_relevant_key(d, tagging));
  if (r == Relevant::Tag) return Err(Error::duplicate_field(tagging.tag));
  if (r == Relevant::Content) return Err(Error::duplicate_field(tagging.content));
  return {};
}

using ContentFn = tev::Result<void, Error> (*)(void* ctx, std::size_t variant, Deserializer* d);

// A tentative text reading with the content before the tag: the content is
// checked and passed over, the tag read, and then the content read in place,
// from the text again, instead of being held as a Value meanwhile (a long
// content is not copied). Both readings see the same bytes, so they succeed
// exactly where the held form would.
tev::Result<void, Error> visit_content_first_again(TextDeserializer& d, const AdjacentTagging& tagging, void* ctx,
                                                   ContentFn content) {
  // For {"c": 5, "t": "A"} the mark is taken before the 5. The 5 is skipped, "A" is read, the
  // reader goes back to read the 5 as the content of A, and then jumps ahead to the place after
  // "A".
  const TextDeserializer::Mark content_start = d.mark();
  TEV_TRY(d.skip());
  const std::size_t content_end = d.offset();
  TEV_ASSIGN_OR_RETURN(Relevant second, next_relevant_key(d, tagging));
  if (second == Relevant::Content) return Err(Error::duplicate_field(tagging.content));
  if (second == Relevant::None) return Err(Error::missing_field(tagging.tag));
  TEV_ASSIGN_OR_RETURN(std::size_t variant, read_unit_enum(d, tagging.variants));
  const TextDeserializer::Mark after_tag = d.mark();
  d.rewind(content_start);
  TEV_TRY(content(ctx, variant, &d));
  // The content function has to stop exactly where skip did. The rewind below would otherwise hide
  // a content that was read only in part.
  if (d.offset() != content_end) return Err(Error::custom("the content was not read whole"));
  d.rewind(after_tag);
  return no_more_tag_or_content(d, tagging);
}

tev::Result<void, Error> visit_adjacent_map(Deserializer& d, const AdjacentTagging& tagging, void* ctx,
                                            ContentFn content) {
  TEV_ASSIGN_OR_RETURN(Relevant first, next_relevant_key(d, tagging));
  // With the tag first the variant is known in time, so the content is read straight from d and
  // nothing is held.
  if (first == Relevant::Tag) {
    TEV_ASSIGN_OR_RETURN(std::size_t variant, read_unit_enum(d, tagging.variants));
    TEV_ASSIGN_OR_RETURN(Relevant second, next_relevant_key(d, tagging));
    if (second == Relevant::Tag) return Err(Error::duplicate_field(tagging.tag));
    // The tag stood alone. The null tells the content function that there is no content, and it
    // decides whether the variant can do without. The object has ended, so there is nothing left
    // to check for repeats.
    if (second == Relevant::None) return content(ctx, variant, nullptr);
    TEV_TRY(content(ctx, variant, &d));
    return no_more_tag_or_content(d, tagging);
  }
  if (first == Relevant::Content) {
    if (TextDeserializer* td = d.as_text(); td != nullptr && td->tentative()) {
      return visit_content_first_again(*td, tagging, ctx, content);
    }
    // Over a Value the content is borrowed where it stands; from a text it is
    // read once and held until the tag is known.
    Value owned;
    // Set up before the content is read, so that each return below is covered, the failing ones
    // included. It is declared after owned and so destroyed before it, while the Value still
    // exists.
    const WipedOnExit wiped(owned);
    const Value* buffered = nullptr;
    if (ValueDeserializer* vd = d.as_value()) {
      // Must be taken before skip, after which the reader no longer stands at the content.
      buffered = vd->current();
      TEV_TRY(d.skip());
    } else {
      TEV_ASSIGN_OR_RETURN(owned, d.read_value());
      buffered = &owned;
    }
    TEV_ASSIGN_OR_RETURN(Relevant second, next_relevant_key(d, tagging));
    if (second == Relevant::Content) return Err(Error::duplicate_field(tagging.content));
    if (second == Relevant::None) return Err(Error::missing_field(tagging.tag));
    TEV_ASSIGN_OR_RETURN(std::size_t variant, read_unit_enum(d, tagging.variants));
    {
      // A second reader over the content alone. d stays behind the tag, from where the check for
      // repeats goes on.
      ValueDeserializer inner(*buffered);
      TEV_TRY(content(ctx, variant, &inner));
    }
    return no_more_tag_or_content(d, tagging);
  }
  // Reached when the object ended without a tag or content, an empty object included.
  return Err(Error::missing_field(tagging.tag));
}

// Reads [tag, content]. Both elements are required here: a lone tag fails with length 1 even if
// the variant needs no content, whereas the object form leaves that to the content function.
// Further elements are left to leave_array.
tev::Result<void, Error> visit_adjacent_seq(Deserializer& d, const AdjacentTagging& tagging, void* ctx,
                                            ContentFn content) {
  const std::string expecting = "adjacently tagged enum " + std::string(tagging.enum_name);
  TEV_ASSIGN_OR_RETURN(bool has_tag, d.has_next_element());
  if (!has_tag) return Err(Error::invalid_length(0, expecting));
  TEV_ASSIGN_OR_RETURN(std::size_t variant, read_variant_identifier(d, tagging.variants));
  TEV_ASSIGN_OR_RETURN(bool has_content, d.has_next_element());
  if (!has_content) return Err(Error::invalid_length(1, expecting));
  return content(ctx, variant, &d);
}

}  // namespace

// Calls content at most once, and only when the variant is known. Its Deserializer is null when an
// object holds the tag alone.
tev::Result<void, Error> read_adjacently_tagged_impl(Deserializer& d, const AdjacentTagging& tagging, void* ctx,
                                                     ContentFn content) {
  TEV_ASSIGN_OR_RETURN(Peek p, d.peek());
  if (p == Peek::Object) {
    TEV_TRY(d.enter_object());
    auto body = visit_adjacent_map(d, tagging, ctx, content);
    auto end = d.leave_object();
    return finish_container(d, std::move(body), std::move(end));
  }
  if (p == Peek::Array) {
    TEV_TRY(d.enter_array());
    auto body = visit_adjacent_seq(d, tagging, ctx, content);
    auto end = d.leave_array();
    return finish_container(d, std::move(body), std::move(end));
  }
  return Err(d.invalid_type("adjacently tagged enum " + std::string(tagging.enum_name)));
}

// Returns the variant and leaves all but the tag in rest: {"t": "A", "x": 1} with the tag t gives
// {"x": 1}, and ["A", 1, 2] gives [1, 2]. The tag may be the last member, so the others are held
// as Values. What rest held before is lost once an object or array is found, and after a failure
// it may be partly filled.
tev::Result<std::size_t, Error> read_internal_tag(Deserializer& d, const InternalTagging& tagging, Value& rest) {
  TEV_ASSIGN_OR_RETURN(Peek p, d.peek());
  std::optional<std::size_t> variant;
  if (p == Peek::Object) {
    rest = Value::object();
    TEV_TRY(d.enter_object());
    auto body = [&]() -> tev::Result<void, Error> {
      for (;;) {
        TEV_ASSIGN_OR_RETURN(std::optional<std::string> key, d.next_key());
        if (!key.has_value()) break;
        if (*key == tagging.tag) {
          // Refused before the second tag is read, so the first variant is never replaced.
          if (variant.has_value()) return Err(Error::duplicate_field(tagging.tag));
          TEV_ASSIGN_OR_RETURN(std::size_t v, read_variant_identifier(d, tagging.variants));
          variant = v;
          continue;
        }
        TEV_ASSIGN_OR_RETURN(Value member, d.read_value());
        // Members keep their order and repeated keys are passed on; finding duplicates is left to
        // whoever reads rest.
        rest.push_member(std::move(*key), std::move(member));
      }
      if (!variant.has_value()) return Err(Error::missing_field(tagging.tag));
      return {};
    }();
    auto end = d.leave_object();
    TEV_TRY(finish_container(d, std::move(body), std::move(end)));
    // Holds a value here: a body that found no tag returned an error, and the line above has
    // passed that on.
    return *variant;
  }
  if (p == Peek::Array) {
    rest = Value::array();
    TEV_TRY(d.enter_array());
    auto body = [&]() -> tev::Result<void, Error> {
      TEV_ASSIGN_OR_RETURN(bool has_tag, d.has_next_element());
      // An empty array is reported as a missing tag, not as a wrong length as in the adjacent
      // form.
      if (!has_tag) return Err(Error::missing_field(tagging.tag));
      TEV_ASSIGN_OR_RETURN(std::size_t v, read_variant_identifier(d, tagging.variants));
      variant = v;
      for (;;) {
        TEV_ASSIGN_OR_RETURN(bool more, d.has_next_element());
        if (!more) return {};
        TEV_ASSIGN_OR_RETURN(Value element, d.read_value());
        rest.as_array().push_back(std::move(element));
      }
    }();
    auto end = d.leave_array();
    TEV_TRY(finish_container(d, std::move(body), std::move(end)));
    return *variant;
  }
  return Err(d.invalid_type("internally tagged enum " + std::string(tagging.enum_name)));
}

tev::Result<Value, Error> buffer_value(Deserializer& d) { return d.read_value(); }

// Names only the enum; why the single variants did not fit is not part of the message.
Error untagged_mismatch(std::string_view enum_name) {
  return Error::custom("data did not match any variant of untagged enum " + std::string(enum_name));
}

}  // namespace internal

}  // namespace tev_json
