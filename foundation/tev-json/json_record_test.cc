/*
 * Drives the record readers with small JSON texts and buffered values, and compares the value read
 * or the exact error message with its position. Each sample type has a reader built from
 * read_record or one of the enumeration readers, and small helpers turn an outcome into one string
 * so that tables of cases can be compared. Errors from a text carry a line and column, while
 * errors from a buffered Value do not, so several groups run the same reader both ways. Expected
 * columns count bytes from 1, and most name the last byte consumed when the failure surfaced.
 */
#include "foundation/tev-json/json_record.h"

#include <gtest/gtest.h>

#include <string>

namespace tev_json {
namespace {

// ---------------------------------------------------------------------------
// A small invocation envelope: the outer record of one field, an untagged
// choice of two shapes, and operation enumerations tagged by "name" with their
// data under "parameters".

struct OpParams {
  // Also receives `secret_reference` for the unauthenticated operation, so one struct serves all
  // three parameter shapes. `item_id` stays empty except for ItemsGet.
  std::string vault_id;
  std::string item_id;
};
struct Operation {
  // The index alone is ambiguous: 0 is ItemsGet in kAuthOps but ValidateSecretReference in
  // kUnauthOps. Whether `client_id` is set tells which table applies.
  std::size_t op = 0;  // index in its enumeration
  OpParams params;
};
struct Invocation {
  std::optional<std::uint64_t> client_id;  // set for the authenticated shape
  Operation operation;
};
struct InvokeParameters {
  Invocation invocation;
};

// The order matters: read_params takes index 0 as ItemsGet, and the array form of an operation may
// name it by this index. The two tables share no name, so an authenticated operation with a bad
// `clientId` cannot be accepted by the unauthenticated alternative.
constexpr std::string_view kAuthOps[] = {"ItemsGet", "VaultsDelete"};
constexpr std::string_view kUnauthOps[] = {"ValidateSecretReference"};

// Picks the parameter record from the operation index and the table it came from. The index must
// already be resolved, which is why this runs inside the content callback of read_operation.
tev::Result<OpParams, Error> read_params(Deserializer& d, std::size_t op, bool authenticated) {
  OpParams p;
  if (!authenticated) {
    // Parameter objects have no array form.
    TEV_TRY(read_record(d, Record{"ValidateSecretReferenceParams", false, false},
                        field("secret_reference", p.vault_id)));
  } else if (op == 0) {
    // The two flags after the name are deny_unknown_fields and array_form: extra members are
    // skipped, but `["v","i"]` is refused.
    TEV_TRY(read_record(d, Record{"ItemsGetParams", false, false}, field("vault_id", p.vault_id),
                        field("item_id", p.item_id)));
  } else {
    TEV_TRY(read_record(d, Record{"VaultsDeleteParams", false, false}, field("vault_id", p.vault_id)));
  }
  return p;
}

// Reads `{"name": ..., "parameters": ...}` in either order, or the array `[name, parameters]`. The
// flag selects the name table, the enum name and the parameter shapes together, so they cannot
// drift apart.
tev::Result<Operation, Error> read_operation(Deserializer& d, bool authenticated) {
  // The tagging keeps only views, which is fine here because the names are literals and the tables
  // have static storage.
  const AdjacentTagging tagging{authenticated ? "AuthenticatedInvocation" : "UnauthenticatedInvocation",
                                Variants{"", authenticated ? std::span<const std::string_view>(kAuthOps)
                                                           : std::span<const std::string_view>(kUnauthOps)},
                                "name", "parameters"};
  return read_adjacently_tagged<Operation>(
      d, tagging, [&](std::size_t op, Deserializer* content) -> tev::Result<Operation, Error> {
        // Every operation here needs parameters, so an absent key is an error, and the check has
        // to come before `*content` is used.
        if (content == nullptr) return tev::Err(Error::missing_field("parameters"));
        TEV_ASSIGN_OR_RETURN(OpParams p, read_params(*content, op, authenticated));
        return Operation{op, p};
      });
}

// Found by argument-dependent lookup through Tag<InvokeParameters>, so the overload must live in
// the same namespace as the type.
tev::Result<InvokeParameters, Error> read_json(Deserializer& d, Tag<InvokeParameters>) {
  InvokeParameters out;
  auto read_invocation = [](Deserializer& inner) {
    return read_untagged<Invocation>(
        inner, "Invocation",
        [](Deserializer& v) -> tev::Result<Invocation, Error> {
          // Each alternative fills its own local Invocation, so an attempt that fails halfway
          // leaves nothing behind for the next one.
          Invocation i;
          // Read into a plain integer on purpose: a field whose target is std::optional accepts an
          // absent or null key, and then an invocation without `clientId` would fit the
          // authenticated shape.
          std::uint64_t id = 0;
          TEV_TRY(read_record(v, Record{"Authenticated", false, false}, field("clientId", id),
                              field("parameters", i.operation,
                                    [](Deserializer& p) { return read_operation(p, true); })));
          i.client_id = id;
          return i;
        },
        [](Deserializer& v) -> tev::Result<Invocation, Error> {
          Invocation i;
          // `clientId` is not declared here, so it is skipped whatever its type. `{"clientId":"7",
          // ...}` therefore fails the first alternative and can still be read by this one, leaving
          // `client_id` empty.
          TEV_TRY(read_record(v, Record{"Unauthenticated", false, false},
                              field("parameters", i.operation,
                                    [](Deserializer& p) { return read_operation(p, false); })));
          return i;
        });
  };
  // The untagged reader is passed as the field's own reader, so its unplaced mismatch gets a
  // position when it surfaces in this enclosing record.
  TEV_TRY(read_record(d, Record{"InvokeParameters"}, field("invocation", out.invocation, read_invocation)));
  return out;
}

// Success becomes the marker `<read>`, so one expected string covers both outcomes.
std::string failure(std::string_view text) {
  auto r = from_text<InvokeParameters>(text);
  if (r.has_value()) return "<read>";
  return r.error().display();
}

const std::string kInvocation =
    "{\"clientId\":3,\"parameters\":{\"name\":\"VaultsDelete\",\"parameters\":{\"vault_id\":\"v\"}}}";

// The column (from 1) of the byte at `index`, on a one-line text.
std::string at_column(std::size_t index) { return " at line 1 column " + std::to_string(index + 1); }

TEST(JsonRecord, EnvelopeExamples) {
  // Column 0 means that no byte had been read when the text ended.
  EXPECT_EQ(failure(""), "EOF while parsing a value at line 1 column 0");
  EXPECT_EQ(failure("{}"), "missing field `invocation` at line 1 column 2");
  EXPECT_EQ(failure("[]"), "invalid length 0, expected struct InvokeParameters with 1 element at line 1 column 2");
  EXPECT_EQ(failure("5"), "invalid type: integer `5`, expected struct InvokeParameters at line 1 column 1");
  // The empty object ends at column 16, but the mismatch is placed at the end of the enclosing
  // record, whose brace is column 17.
  EXPECT_EQ(failure("{\"invocation\":{}}"),
            "data did not match any variant of untagged enum Invocation at line 1 column 17");
}

TEST(JsonRecord, TopLevelInvalidTypeDescribesTheValue) {
  struct Case {
    std::string text;
    std::string found;
  };
  // The found text follows how the number was read, not how it was spelled. 18446744073709551615
  // is the largest unsigned 64-bit value and stays an integer, while one more becomes a float.
  // `3e0` and `-0` are floats as well. Large floats switch to exponent form between 1e15 and 1e16,
  // and small ones between 0.00001 and 1e-7.
  const Case cases[] = {
      {"null", "null"},
      {"true", "boolean `true`"},
      {" false", "boolean `false`"},
      {"-5", "integer `-5`"},
      {"18446744073709551615", "integer `18446744073709551615`"},
      {"-9223372036854775808", "integer `-9223372036854775808`"},
      {"1.5", "floating point `1.5`"},
      {"3.0", "floating point `3.0`"},
      {"3e0", "floating point `3.0`"},
      {"-0", "floating point `-0.0`"},
      {"1e15", "floating point `1000000000000000.0`"},
      {"1e16", "floating point `1e16`"},
      {"1e21", "floating point `1e21`"},
      {"0.00001", "floating point `0.00001`"},
      {"1e-7", "floating point `1e-7`"},
      {"-1.5e-10", "floating point `-1.5e-10`"},
      {"18446744073709551616", "floating point `1.8446744073709552e19`"},
      {"\"a\\\"b\\n\\u0001\"", "string \"a\\\"b\\n\\u{1}\""},
      {"\"caf\xC3\xA9\"", "string \"caf\xC3\xA9\""},
  };
  for (const auto& c : cases) {
    // Each scalar ends its text, so the error belongs at the last byte: ` false` is six bytes long
    // and gives column 6.
    const std::size_t last = c.text.size() - 1;
    EXPECT_EQ(failure(c.text), "invalid type: " + c.found + ", expected struct InvokeParameters" + at_column(last))
        << c.text;
  }
  // A malformed scalar reports its syntax failure instead.
  EXPECT_EQ(failure("nul"), "EOF while parsing a value at line 1 column 3");
  EXPECT_EQ(failure("x"), "expected value at line 1 column 1");
}

TEST(JsonRecord, EnvelopeShapes) {
  struct Case {
    std::string text;
    std::string outcome;  // "<read>" or the message
  };
  const std::string v = kInvocation;
  const std::string dup = "{\"invocation\":" + v + ",\"invocation\":" + v + "}";
  // The first key starts at index 1, so searching from 2 finds the second one. Adding the key's
  // length less one gives its closing quote, where a duplicate is reported.
  const std::size_t second_key_end = dup.find("\"invocation\"", 2) + std::string("\"invocation\"").size() - 1;
  const std::string spaced_dup = "{\"invocation\":" + v + ", \"invocation\"  :" + v + "}";
  // With blanks before the colon the position moves on to the last blank, because the reader has
  // already passed the whitespace when it refuses the key.
  const std::size_t spaced_end = spaced_dup.find("\"invocation\"", 2) + std::string("\"invocation\"  ").size() - 1;
  // For an invocation of n bytes the text has 2n + 4, and the second copy starts at index n + 3,
  // which is the size less n less 1. An extra element is reported where it begins.
  const std::string two = "[" + v + ", " + v + "]";
  const std::string comma = "[" + v + ",]";
  const std::string trailing = "{\"invocation\":" + v + "} x";
  // The same stray comma reads differently by path: a skipped value gives `expected value`, while
  // a buffered one gives `trailing comma`. In the last two rows the mismatch position includes the
  // record's closing brace when only whitespace stands before it, even on the next line. When a
  // comma follows instead, it stays at the end of the value, column 16.
  const Case cases[] = {
      {"{\"invocation\":" + v + "}", "<read>"},
      {"{\"x\":[1,{\"y\":null}],\"invocation\":" + v + ",\"z\":\"w\"}", "<read>"},
      {"[" + v + "]", "<read>"},
      {"{\"invocation\":" + v + "}\n   \t\r\n", "<read>"},
      {dup, "duplicate field `invocation`" + at_column(second_key_end)},
      {spaced_dup, "duplicate field `invocation`" + at_column(spaced_end)},
      {two, "trailing characters" + at_column(two.size() - v.size() - 1)},
      {comma, "trailing comma" + at_column(comma.size() - 1)},
      {trailing, "trailing characters" + at_column(trailing.size() - 1)},
      // A skipped key's value must still be well-formed.
      {"{\"x\":[1,],\"invocation\":" + v + "}", "expected value at line 1 column 9"},
      // The whole invocation value is read before its shape is tried.
      {"{\"invocation\":{\"clientId\":1,\"parameters\":[1,]}}", "trailing comma at line 1 column 45"},
      // The data failure comes before a syntax failure after the value.
      {"{\"invocation\":{}, x", "data did not match any variant of untagged enum Invocation at line 1 column 16"},
      {"{\"invocation\":{}\n}", "data did not match any variant of untagged enum Invocation at line 2 column 1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failure(c.text), c.outcome) << c.text;
  }
}

TEST(JsonRecord, UntaggedInvocationShapes) {
  struct Case {
    std::string invocation;
    std::optional<std::uint64_t> client;
    std::string op_name;
  };
  const std::string vd = "{\"vault_id\":\"v\"}";
  // These vary one thing at a time: member order, the largest client id, a name given as
  // `{"VaultsDelete":null}`, and the array form with a name or an index. The index 0 is accepted
  // because the invocation is buffered before its alternatives are tried. The last row has a
  // string `clientId`, so it falls through to the unauthenticated shape.
  const Case reads[] = {
      {"{\"clientId\":3,\"parameters\":{\"name\":\"VaultsDelete\",\"parameters\":" + vd + "}}", 3, "VaultsDelete"},
      {"{\"parameters\":{\"parameters\":" + vd + ",\"name\":\"VaultsDelete\"},\"clientId\":3}", 3, "VaultsDelete"},
      {"{\"clientId\":18446744073709551615,\"parameters\":{\"name\":{\"VaultsDelete\":null},\"parameters\":" + vd +
           ",\"extra\":[]}}",
       18446744073709551615ull, "VaultsDelete"},
      {"{\"clientId\":1,\"parameters\":[\"ItemsGet\",{\"vault_id\":\"v\",\"item_id\":\"i\"}]}", 1, "ItemsGet"},
      {"{\"clientId\":1,\"parameters\":[0,{\"vault_id\":\"v\",\"item_id\":\"i\"}]}", 1, "ItemsGet"},
      {"{\"clientId\":\"7\",\"parameters\":{\"name\":\"ValidateSecretReference\",\"parameters\":{"
       "\"secret_reference\":\"tev://a/b/c\"}}}",
       std::nullopt, "ValidateSecretReference"},
  };
  for (const auto& c : reads) {
    auto r = from_text<InvokeParameters>("{\"invocation\":" + c.invocation + "}");
    ASSERT_TRUE(r.has_value()) << c.invocation << ": " << r.error().display();
    EXPECT_EQ(r.value().invocation.client_id, c.client) << c.invocation;
    const auto& op = r.value().invocation.operation;
    // The operation index is looked up in the table that matches the shape, as the same index
    // means different operations in each.
    EXPECT_EQ(c.client.has_value() ? kAuthOps[op.op] : kUnauthOps[op.op], c.op_name);
  }
  // Each entry breaks one rule of the authenticated shape and also names an operation unknown to
  // the other shape, so both alternatives fail. The two forms of an operation differ: as a member,
  // the name may be `{"VaultsDelete":null}` but not the index 1, while in the array form the index
  // is accepted and the object refused. Index 2 is out of range for two names. The last entry
  // fails because neither shape has an array form.
  const std::string fails[] = {
      "{\"parameters\":{\"name\":\"VaultsDelete\",\"parameters\":" + vd + "}}",
      "{\"clientId\":-1,\"parameters\":{\"name\":\"VaultsDelete\",\"parameters\":" + vd + "}}",
      "{\"clientId\":1.5,\"parameters\":{\"name\":\"VaultsDelete\",\"parameters\":" + vd + "}}",
      "{\"clientId\":1e3,\"parameters\":{\"name\":\"VaultsDelete\",\"parameters\":" + vd + "}}",
      "{\"clientId\":null,\"parameters\":{\"name\":\"VaultsDelete\",\"parameters\":" + vd + "}}",
      "{\"clientId\":18446744073709551616,\"parameters\":{\"name\":\"VaultsDelete\",\"parameters\":" + vd + "}}",
      "{\"clientId\":1,\"parameters\":{\"name\":\"vaultsDelete\",\"parameters\":" + vd + "}}",
      "{\"clientId\":1,\"parameters\":{\"name\":{\"VaultsDelete\":{}},\"parameters\":" + vd + "}}",
      "{\"clientId\":1,\"parameters\":{\"name\":1,\"parameters\":" + vd + "}}",
      "{\"clientId\":1,\"parameters\":{\"name\":\"VaultsDelete\",\"name\":\"VaultsDelete\",\"parameters\":" + vd +
          "}}",
      "{\"clientId\":1,\"parameters\":{\"name\":\"VaultsDelete\"}}",
      "{\"clientId\":1,\"parameters\":[2,{\"vault_id\":\"v\",\"item_id\":\"i\"}]}",
      "{\"clientId\":1,\"parameters\":[{\"ItemsGet\":null},{\"vault_id\":\"v\",\"item_id\":\"i\"}]}",
      "{\"clientId\":1,\"parameters\":{\"name\":\"VaultsDelete\",\"parameters\":[\"v\"]}}",
      "{\"clientId\":1,\"parameters\":{\"name\":\"VaultsDelete\",\"parameters\":{\"vault_id\":\"v\",\"vault_id\":"
      "\"v\"}}}",
      "{\"clientId\":1,\"clientId\":1,\"parameters\":{\"name\":\"VaultsDelete\",\"parameters\":" + vd + "}}",
      "[1,{\"name\":\"VaultsDelete\",\"parameters\":" + vd + "}]",
  };
  for (const auto& invocation : fails) {
    const std::string text = "{\"invocation\":" + invocation + "}";
    // The reasons of the alternatives are dropped, so every entry gives the same message, placed
    // at the envelope's closing brace.
    EXPECT_EQ(failure(text), "data did not match any variant of untagged enum Invocation" + at_column(text.size() - 1))
        << invocation;
  }
}

TEST(JsonRecord, NestingLimitAppliesInsideRecordsAndNotToSkippedValues) {
  // 127 levels in all: the envelope, the invocation and 125 more.
  auto with_depth_inside = [](int levels) {
    // Four objects are open before the first bracket: the envelope, the invocation, its parameters
    // and the operation's parameters. The key `deep` is unknown to the record, yet its value
    // counts towards the limit because the whole invocation is buffered.
    return "{\"invocation\":{\"clientId\":1,\"parameters\":{\"name\":\"VaultsDelete\",\"parameters\":{\"vault_id\":"
           "\"v\",\"deep\":" +
           std::string(static_cast<std::size_t>(levels), '[') + std::string(static_cast<std::size_t>(levels), ']') +
           "}}}}";
  };
  // Four objects and 123 arrays make 127 levels, the deepest nesting accepted.
  EXPECT_EQ(failure(with_depth_inside(127 - 4)), "<read>");
  const std::string too_deep = with_depth_inside(128 - 4);
  // With 124 arrays the last opening bracket starts level 128. It stands 123 bytes after the first
  // one, and that is where the limit is reported.
  EXPECT_EQ(failure(too_deep), "recursion limit exceeded" + at_column(too_deep.find('[') + 123));
  // A skipped top-level key may hold a value nested far deeper, without
  // exhausting the stack.
  const std::string skipped = "{\"deep\":" + std::string(1000000, '[') + std::string(1000000, ']') +
                              ",\"invocation\":" + kInvocation + "}";
  // A million levels pass only if the skipping neither recurses nor applies the limit used for
  // buffered values.
  EXPECT_EQ(failure(skipped), "<read>");
}

// ---------------------------------------------------------------------------
// Ordinary records.

struct Website {
  std::string url;
  std::string label;
  std::optional<bool> autofill;
  // A default other than zero shows that an absent key keeps the target's value instead of
  // resetting it.
  std::uint8_t rank = 7;
};

tev::Result<Website, Error> read_json(Deserializer& d, Tag<Website>) {
  Website w;
  // The order of these arguments is the order of the array form and of the search for a missing
  // field. `rank` is last because only defaulted fields at the end may be left out of an array.
  TEV_TRY(read_record(d, Record{"Website"}, field("url", w.url), field("label", w.label),
                      field("autofill", w.autofill), field_or_default("rank", w.rank)));
  return w;
}

struct Strict {
  std::string a;
  std::string b;
  std::string c;
};
tev::Result<Strict, Error> read_json(Deserializer& d, Tag<Strict>) {
  Strict s;
  // The second member of Record is deny_unknown_fields, so a key outside `a`, `b` and `c` fails
  // the record.
  TEV_TRY(read_record(d, Record{"Strict", true}, field("a", s.a), field("b", s.b), field("c", s.c)));
  return s;
}

// Does for any type what `failure` does for the envelope, with the reader chosen by the template
// argument.
template <class T>
std::string outcome(std::string_view text) {
  auto r = from_text<T>(text);
  if (r.has_value()) return "<read>";
  return r.error().display();
}

TEST(JsonRecord, RecordRules) {
  struct Case {
    std::string text;
    std::string outcome;
  };
  // Missing keys are reported in declaration order, so `{}` names `url`. A wrong scalar is placed
  // at its last byte, as 300 is at column 33, but a wrong array or object just before its opening
  // bracket, since that is not consumed yet. In array form an optional field still needs its
  // element: `["u","l"]` fails with length 2, while `["u","l",null]` is read and keeps the default
  // rank. The expected count of 4 includes the defaulted field.
  const Case cases[] = {
      {"{\"url\":\"u\",\"label\":\"l\"}", "<read>"},
      {"{\"label\":\"l\",\"url\":\"u\",\"autofill\":null,\"other\":{\"a\":[1,2]}}", "<read>"},
      {"[\"u\",\"l\",true,3]", "<read>"},
      {"[\"u\",\"l\",null]", "<read>"},
      {"{}", "missing field `url` at line 1 column 2"},
      {"{\"url\":\"u\"}", "missing field `label` at line 1 column 11"},
      {"{\"label\":\"l\"}", "missing field `url` at line 1 column 13"},
      {"{\"url\":\"u\",\"url\":\"u\",\"label\":\"l\"}", "duplicate field `url` at line 1 column 16"},
      {"{\"url\":5}", "invalid type: integer `5`, expected a string at line 1 column 8"},
      {"{\"url\": [1]}", "invalid type: sequence, expected a string at line 1 column 8"},
      {"{\"url\":{}}", "invalid type: map, expected a string at line 1 column 7"},
      {"{\"url\":\"u\",\"label\":\"l\",\"autofill\":1}", "invalid type: integer `1`, expected a boolean at line 1 column 35"},
      {"{\"url\":\"u\",\"label\":\"l\",\"rank\":300}", "invalid value: integer `300`, expected u8 at line 1 column 33"},
      {"{\"url\":\"u\",\"label\":\"l\",\"rank\":-1}", "invalid value: integer `-1`, expected u8 at line 1 column 32"},
      {"{\"url\":\"u\",\"label\":\"l\",\"rank\":1.5}", "invalid type: floating point `1.5`, expected u8 at line 1 column 33"},
      {"{\"url\":\"u\",\"label\":\"l\",\"rank\":1e0}", "invalid type: floating point `1.0`, expected u8 at line 1 column 33"},
      {"[]", "invalid length 0, expected struct Website with 4 elements at line 1 column 2"},
      {"[\"u\"]", "invalid length 1, expected struct Website with 4 elements at line 1 column 5"},
      {"[\"u\",\"l\"]", "invalid length 2, expected struct Website with 4 elements at line 1 column 9"},
      {"[\"u\",\"l\",null,1,2]", "trailing characters at line 1 column 17"},
      {"\"u\"", "invalid type: string \"u\", expected struct Website at line 1 column 3"},
      {"{\"url\":\"u\",\"label\":\"l\"", "EOF while parsing an object at line 1 column 22"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome<Website>(c.text), c.outcome) << c.text;
  }
  // The rows above show only that reading succeeds, so the stored values are checked here for both
  // the object and the array form.
  auto w = from_text<Website>("{\"label\":\"l\",\"url\":\"u\",\"autofill\":false}");
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(w.value().url, "u");
  EXPECT_EQ(w.value().autofill, std::optional<bool>(false));
  EXPECT_EQ(w.value().rank, 7);
  auto a = from_text<Website>("[\"u\",\"l\",true,3]");
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a.value().rank, 3);
  EXPECT_EQ(a.value().autofill, std::optional<bool>(true));
}

TEST(JsonRecord, UnknownFieldsRefusedWhereTheRecordSaysSo) {
  EXPECT_EQ(outcome<Strict>("{\"a\":\"1\",\"b\":\"2\",\"c\":\"3\"}"), "<read>");
  // The key is refused as soon as it is read, at its closing quote in column 12, before its value
  // is looked at and before `b` and `c` could be reported missing.
  EXPECT_EQ(outcome<Strict>("{\"a\":\"1\",\"x\":[]}"),
            "unknown field `x`, expected one of `a`, `b`, `c` at line 1 column 12");
}

TEST(JsonRecord, ReadsFromAValueWithUnplacedErrors) {
  auto v = parse("{\"url\":\"u\",\"rank\":9}");
  ASSERT_TRUE(v.has_value());
  auto r = from_value<Website>(v.value());
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().display(), "missing field `label`");
  // A buffered Value has no text positions, so the error stays unplaced until an enclosing text
  // reading places it.
  EXPECT_FALSE(r.error().placed());
  EXPECT_TRUE(r.error().is_data());
  auto arr = parse("[\"u\",\"l\",null,1,2]");
  // Over a text the extra element stops the reading as `trailing characters`, but a buffered array
  // knows its size, so the message gives the full length of 5.
  EXPECT_EQ(from_value<Website>(arr.value()).error().display(), "invalid length 5, expected 4 elements in sequence");
}

TEST(JsonRecord, NumberFormsReachTheRecord) {
  struct Case {
    std::string text;
    Number::Kind kind;
  };
  // The kind follows the notation: a fraction or an exponent makes a float even when the value is
  // whole, which is why an integer target refuses `3.0`.
  const Case cases[] = {{"3", Number::Kind::Unsigned},
                        {"3.0", Number::Kind::Float},
                        {"3e0", Number::Kind::Float},
                        {"-3", Number::Kind::Signed}};
  for (const auto& c : cases) {
    auto r = from_text<Number>(c.text);
    ASSERT_TRUE(r.has_value()) << c.text;
    EXPECT_EQ(r.value().kind(), c.kind) << c.text;
  }
  EXPECT_EQ(from_text<std::uint64_t>("18446744073709551615").value(), 18446744073709551615ull);
  // One above the unsigned maximum is already a float when it reaches the integer reader, so this
  // is an invalid type and not a range error.
  EXPECT_EQ(outcome<std::uint64_t>("18446744073709551616"),
            "invalid type: floating point `1.8446744073709552e19`, expected u64 at line 1 column 20");
  // 2^63 fits the unsigned form, so it is read as an integer and then fails the comparison with
  // the largest int64_t.
  EXPECT_EQ(outcome<std::int64_t>("9223372036854775808"),
            "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 19");
  // The lowest value takes the signed branch, where it is compared with the type's minimum and
  // just fits.
  EXPECT_EQ(from_text<std::int32_t>("-2147483648").value(), INT32_MIN);
  EXPECT_EQ(outcome<std::uint32_t>("4294967296"), "invalid value: integer `4294967296`, expected u32 at line 1 column 10");
  EXPECT_EQ(outcome<double>("\"1\""), "invalid type: string \"1\", expected f64 at line 1 column 3");
  // Unlike integer targets, a double takes both notations.
  EXPECT_EQ(from_text<double>("5").value(), 5.0);
}

TEST(JsonRecord, Lists) {
  auto r = from_text<std::vector<std::string>>("[\"a\", \"b\"]");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r.value(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(from_text<std::vector<std::string>>("[]").value().size(), 0u);
  EXPECT_EQ(outcome<std::vector<std::string>>("[\"a\", 1]"), "invalid type: integer `1`, expected a string at line 1 column 7");
  // The opening brace is only looked at, not consumed, so the position is still column 0.
  EXPECT_EQ(outcome<std::vector<std::string>>("{}"), "invalid type: map, expected a sequence at line 1 column 0");
  // The elements go through the Website reader one by one, so array and object forms may be mixed.
  // The second element fails the whole list, at its closing brace in column 18.
  EXPECT_EQ(outcome<std::vector<Website>>("[[\"u\",\"l\",null],{}]"),
            "missing field `url` at line 1 column 18");
}

// ---------------------------------------------------------------------------
// Unit enumerations.

constexpr std::string_view kKinds[] = {"Login", "Password"};

// The fallback is empty unless given, so by default an unknown name is an error.
std::string unit_enum(std::string_view text, std::optional<std::size_t> fallback = std::nullopt) {
  auto r = from_text_with(text, [&](Deserializer& d) { return read_unit_enum(d, Variants{"Kind", kKinds, fallback}); });
  if (r.has_value()) return std::to_string(r.value());
  return r.error().display();
}

TEST(JsonRecord, UnitEnums) {
  struct Case {
    std::string text;
    std::string outcome;
  };
  // Over a text, anything that opens neither a string nor an object is refused as `expected
  // value`. The object form must hold exactly one member whose value is null: after the null at
  // column 14 a comma is refused just as the end of the text is, each with its own message.
  const Case cases[] = {
      {"\"Login\"", "0"},
      {"\"Password\"", "1"},
      {"{\"Password\": null}", "1"},
      {"\"login\"", "unknown variant `login`, expected `Login` or `Password` at line 1 column 7"},
      {"5", "expected value at line 1 column 1"},
      {"{5:null}", "invalid type: integer `5`, expected variant identifier at line 1 column 2"},
      {"{\"Login\": 1}", "invalid type: integer `1`, expected unit at line 1 column 11"},
      {"{\"Login\": null, \"Password\": null}", "expected value at line 1 column 14"},
      {"{\"Login\" null}", "expected `:` at line 1 column 10"},
      {"{\"Login\": null", "EOF while parsing an object at line 1 column 14"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(unit_enum(c.text), c.outcome) << c.text;
  }
  // With a fallback an unknown name is no error but yields the fallback index, here 1.
  EXPECT_EQ(unit_enum("\"Anything\"", 1), "1");

  // From a buffered value.
  auto from = [](std::string_view text) {
    auto v = parse(text);
    // The reader works over `v`, so both stay local to the lambda and only a string leaves it.
    ValueDeserializer d(v.value());
    auto r = read_unit_enum(d, Variants{"Kind", kKinds});
    return r.has_value() ? std::to_string(r.value()) : r.error().display();
  };
  EXPECT_EQ(from("{\"Password\":null}"), "1");
  // A buffered object knows its size, so the second member is refused with a message of its own.
  // The rows below also differ in wording from their text counterparts.
  EXPECT_EQ(from("{\"Password\":null,\"Login\":null}"), "invalid value: map, expected map with a single key");
  EXPECT_EQ(from("{\"Password\":{}}"), "invalid type: map, expected unit variant");
  EXPECT_EQ(from("0"), "invalid type: integer `0`, expected string or map");
}

TEST(JsonRecord, VariantIdentifiers) {
  auto text = [](std::string_view t) {
    auto r = from_text_with(t, [](Deserializer& d) { return read_variant_identifier(d, Variants{"Kind", kKinds}); });
    return r.has_value() ? std::to_string(r.value()) : r.error().display();
  };
  EXPECT_EQ(text("\"Password\""), "1");
  // An index is accepted only over a buffered Value; in a text the same `1` is a type error.
  EXPECT_EQ(text("1"), "invalid type: integer `1`, expected variant identifier at line 1 column 1");
  auto value = [](std::string_view t) {
    auto v = parse(t);
    ValueDeserializer d(v.value());
    auto r = read_variant_identifier(d, Variants{"Kind", kKinds});
    return r.has_value() ? std::to_string(r.value()) : r.error().display();
  };
  EXPECT_EQ(value("1"), "1");
  // With two names the valid indexes are 0 and 1, so 2 is a range error. A negative number is not
  // an index at all and fails as an invalid type.
  EXPECT_EQ(value("2"), "invalid value: integer `2`, expected variant index 0 <= i < 2");
  EXPECT_EQ(value("-1"), "invalid type: integer `-1`, expected variant identifier");
  EXPECT_EQ(value("\"Nope\""), "unknown variant `Nope`, expected `Login` or `Password`");
}

// ---------------------------------------------------------------------------
// Adjacently tagged enumerations with "type"/"content".

struct Shape {
  std::size_t kind = 0;
  // Empty when the variant carries no data, so kind 0 is told apart from a Square of size 0.
  std::optional<std::uint32_t> size;
};
constexpr std::string_view kShapes[] = {"Empty", "Square"};

tev::Result<Shape, Error> read_json(Deserializer& d, Tag<Shape>) {
  return read_adjacently_tagged<Shape>(
      d, AdjacentTagging{"Shape", Variants{"Shape", kShapes}},
      [](std::size_t kind, Deserializer* content) -> tev::Result<Shape, Error> {
        if (kind == 0) {
          // A variant without data accepts both an absent content key and an explicit null, but
          // the value has to be checked when it is there.
          if (content != nullptr) TEV_TRY(read_unit(*content, "unit variant Shape::Empty"));
          return Shape{0, std::nullopt};
        }
        // Square cannot do without its content, so the null pointer becomes a missing field before
        // it would be dereferenced.
        if (content == nullptr) return tev::Err(Error::missing_field("content"));
        TEV_ASSIGN_OR_RETURN(std::uint32_t size, read<std::uint32_t>(*content));
        return Shape{1, size};
      });
}

TEST(JsonRecord, AdjacentlyTaggedEnums) {
  struct Case {
    std::string text;
    std::string outcome;
  };
  // The position of a bad content value depends on the order of the keys. With the tag first it is
  // read straight from the text and placed at its own end, column 30. With the content first it
  // has to wait for the tag in a buffer, which has no positions.
  const Case cases[] = {
      {"{\"type\":\"Square\",\"content\":3}", "<read>"},
      {"{\"content\":3,\"type\":\"Square\"}", "<read>"},
      {"{\"x\":1,\"content\":3,\"y\":[],\"type\":\"Square\",\"z\":null}", "<read>"},
      {"{\"type\":\"Empty\"}", "<read>"},
      {"{\"type\":\"Empty\",\"content\":null}", "<read>"},
      {"[\"Square\",3]", "<read>"},
      {"{\"type\":\"Square\"}", "missing field `content` at line 1 column 17"},
      {"{\"content\":3}", "missing field `type` at line 1 column 13"},
      {"{}", "missing field `type` at line 1 column 2"},
      {"{\"type\":\"Square\",\"type\":\"Square\"}", "duplicate field `type` at line 1 column 23"},
      {"{\"type\":\"Square\",\"content\":3,\"content\":3}", "duplicate field `content` at line 1 column 38"},
      {"{\"type\":\"Circle\",\"content\":3}", "unknown variant `Circle`, expected `Empty` or `Square` at line 1 column 16"},
      {"{\"type\":\"Square\",\"content\":\"3\"}", "invalid type: string \"3\", expected u32 at line 1 column 30"},
      // Content read first is buffered; its failure is placed at the end of the object.
      {"{\"content\":\"3\",\"type\":\"Square\"}", "invalid type: string \"3\", expected u32 at line 1 column 31"},
      {"{\"type\":\"Empty\",\"content\":1}", "invalid type: integer `1`, expected unit variant Shape::Empty at line 1 column 27"},
      {"[]", "invalid length 0, expected adjacently tagged enum Shape at line 1 column 2"},
      {"[\"Square\"]", "invalid length 1, expected adjacently tagged enum Shape at line 1 column 10"},
      {"7", "invalid type: integer `7`, expected adjacently tagged enum Shape at line 1 column 1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome<Shape>(c.text), c.outcome) << c.text;
  }
  auto s = from_text<Shape>("{\"content\":4,\"type\":\"Square\"}");
  ASSERT_TRUE(s.has_value());
  // Content that came before its tag must come back from the buffer with its value intact.
  EXPECT_EQ(s.value().size, std::optional<std::uint32_t>(4));
}

// A required field of a type without a default value.
struct NoDefault {
  // Declaring this constructor removes the default one, so neither this type nor Holder can be
  // created first and filled later as the other records are.
  explicit NoDefault(std::string v) : value(std::move(v)) {}
  std::string value;
};
tev::Result<NoDefault, Error> read_json(Deserializer& d, Tag<NoDefault>) {
  TEV_ASSIGN_OR_RETURN(std::string v, read<std::string>(d));
  return NoDefault(std::move(v));
}
struct Holder {
  NoDefault inner;
};
tev::Result<Holder, Error> read_json(Deserializer& d, Tag<Holder>) {
  std::optional<NoDefault> inner;
  // The optional is only storage until the value arrives. A plain `field` on it would make the key
  // optional and let `{}` through.
  TEV_TRY(read_record(d, Record{"Holder"}, required_field("inner", inner)));
  // Dereferencing is valid because read_record succeeds only after the required field has been
  // read and stored.
  return Holder{std::move(*inner)};
}

TEST(JsonRecord, RequiredFieldsWithoutDefaultValues) {
  EXPECT_EQ(from_text<Holder>("{\"inner\":\"x\"}").value().inner.value, "x");
  EXPECT_EQ(from_text<Holder>("[\"x\"]").value().inner.value, "x");
  EXPECT_EQ(outcome<Holder>("{}"), "missing field `inner` at line 1 column 2");
  // Null does not count as absent for a required field: it reaches the string reader, which
  // refuses it at its last byte.
  EXPECT_EQ(outcome<Holder>("{\"inner\":null}"), "invalid type: null, expected a string at line 1 column 13");
  EXPECT_EQ(outcome<Holder>("{\"inner\":\"x\",\"inner\":\"y\"}"), "duplicate field `inner` at line 1 column 20");
}

// A top-level untagged choice: its mismatch carries no position, while a
// syntax failure inside it keeps its own.
struct Config {
  std::string token;
  std::string os;
};
// A single alternative still goes through read_untagged, so the record's own messages are replaced
// by the general mismatch.
tev::Result<Config, Error> read_config(Deserializer& d) {
  return read_untagged<Config>(d, "ClientConfig", [](Deserializer& v) -> tev::Result<Config, Error> {
    Config c;
    TEV_TRY(read_record(v, Record{"ClientConfigAuth"}, field("token", c.token), field("os", c.os)));
    return c;
  });
}

TEST(JsonRecord, TopLevelUntaggedMismatchIsUnplaced) {
  struct Case {
    std::string text;
    std::string outcome;
  };
  // Failures of shape lose their details and have no enclosing record to place them. `garbage`
  // fails while the value is being buffered, before an alternative is tried, and ` x` fails in the
  // check after the value, so both keep their syntax message and column.
  const Case cases[] = {
      {"{\"token\":\"t\",\"os\":\"linux\",\"extra\":{\"a\":[]}}", "<read>"},
      {"[\"t\",\"linux\"]", "<read>"},
      {"{\"token\":\"t\"}", "data did not match any variant of untagged enum ClientConfig"},
      {"{\"token\":\"t\",\"os\":null}", "data did not match any variant of untagged enum ClientConfig"},
      {"{\"token\":\"t\",\"os\":\"a\",\"os\":\"a\"}", "data did not match any variant of untagged enum ClientConfig"},
      {"[\"t\",\"linux\",\"x\"]", "data did not match any variant of untagged enum ClientConfig"},
      {"5", "data did not match any variant of untagged enum ClientConfig"},
      {"garbage", "expected value at line 1 column 1"},
      {"{\"token\":\"t\",\"os\":\"linux\"} x", "trailing characters at line 1 column 28"},
  };
  for (const auto& c : cases) {
    auto r = from_text_with(c.text, read_config);
    EXPECT_EQ(r.has_value() ? "<read>" : r.error().display(), c.outcome) << c.text;
  }
}

// ---------------------------------------------------------------------------
// Internally tagged enumerations.

struct Recipient {
  // Index in kRecipients, where 0 is Email and 1 is Domain.
  std::size_t kind = 0;
  std::string text;
};
constexpr std::string_view kRecipients[] = {"Email", "Domain"};

tev::Result<Recipient, Error> read_json(Deserializer& d, Tag<Recipient>) {
  // The tag is taken out and the other members are buffered first, so the callback knows the
  // variant before it reads a field, wherever the tag stood.
  return read_internally_tagged<Recipient>(
      d, InternalTagging{"Recipient", Variants{"Recipient", kRecipients}, "type"},
      [](std::size_t kind, Deserializer& rest) -> tev::Result<Recipient, Error> {
        // One text member serves both variants; the key that fills it depends on the kind.
        Recipient r{kind, ""};
        if (kind == 0) {
          // The flags skip unknown members and allow the array form, so `["Domain","b.example"]`
          // works once its first element is taken as the tag. The kind only changes how messages
          // name the record.
          TEV_TRY(read_record(rest, Record{"Recipient::Email", false, true, RecordKind::StructVariant},
                              field("email", r.text)));
        } else {
          TEV_TRY(read_record(rest, Record{"Recipient::Domain", false, true, RecordKind::StructVariant},
                              field("domain", r.text)));
        }
        return r;
      });
}

// Wraps the enumeration in a record, so that failures from its buffered part have an enclosing
// reading to place them.
struct Share {
  Recipient recipient;
};
tev::Result<Share, Error> read_json(Deserializer& d, Tag<Share>) {
  Share s;
  TEV_TRY(read_record(d, Record{"Share"}, field("recipient", s.recipient)));
  return s;
}

TEST(JsonRecord, InternallyTaggedEnums) {
  struct Case {
    std::string text;
    std::string outcome;
  };
  // Faults in the tag are found while the inner object is read and are placed there: a missing
  // `type` at its brace in column 28, an unknown name at its closing quote. Faults in the
  // variant's own fields come from the buffer, so they surface at the outer brace, as the null
  // email does in column 43. A syntax error is reported where it occurs, during buffering.
  const Case cases[] = {
      {"{\"recipient\":{\"type\":\"Email\",\"email\":\"a@b\"}}", "<read>"},
      {"{\"recipient\":{\"email\":\"a@b\",\"x\":1,\"type\":\"Email\"}}", "<read>"},
      {"{\"recipient\":[\"Domain\",\"b.example\"]}", "<read>"},
      {"{\"recipient\":{\"email\":\"a@b\"}}", "missing field `type` at line 1 column 28"},
      {"{\"recipient\":{\"type\":\"Email\",\"type\":\"Email\"}}", "duplicate field `type` at line 1 column 35"},
      {"{\"recipient\":{\"type\":\"Email\",\"email\":null}}", "invalid type: null, expected a string at line 1 column 43"},
      {"{\"recipient\":{\"type\":\"Email\"}}", "missing field `email` at line 1 column 30"},
      {"{\"recipient\":{\"type\":\"Phone\"}}", "unknown variant `Phone`, expected `Email` or `Domain` at line 1 column 28"},
      {"{\"recipient\":\"a@b\"}", "invalid type: string \"a@b\", expected internally tagged enum Recipient at line 1 column 18"},
      {"{\"recipient\":{\"type\":\"Email\",\"email\":[}}", "expected value at line 1 column 39"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome<Share>(c.text), c.outcome) << c.text;
  }
  // The tag comes last here, so `domain` has to survive buffering before the variant is known.
  auto s = from_text<Share>("{\"recipient\":{\"domain\":\"b.example\",\"type\":\"Domain\"}}");
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s.value().recipient.kind, 1u);
  EXPECT_EQ(s.value().recipient.text, "b.example");
}

// The alternatives of an untagged reading fail unseen: their messages are not
// formatted, while the same failures outside keep their exact texts.
TEST(JsonRecord, UntaggedAlternativesFormatNoMessages) {
  static constexpr std::string_view kNames[] = {"One", "Two", "Three"};
  // Collected by reference from inside the first alternative, because whatever it returns on
  // failure is dropped.
  std::vector<std::string> inside;
  const Value value = parse(R"({"name":"Four","n":"long text"})").value();
  ValueDeserializer d(value);
  auto r = read_untagged<int>(
      d, "Choice",
      [&](Deserializer& v) -> tev::Result<int, Error> {
        // Message texts are suppressed while an alternative runs, so errors made here have empty
        // messages although they still count as failures.
        inside.push_back(Error::unknown_variant("Four", kNames).message());
        inside.push_back(Error::missing_field("x").message());
        inside.push_back(v.invalid_type("a map").message());
        return tev::Err(Error::duplicate_field("name"));
      },
      [&](Deserializer& v) -> tev::Result<int, Error> {
        // `n` holds a string, so this alternative fails inside a real record reader rather than by
        // a made-up error, and the choice moves on to the last one.
        std::uint32_t n = 0;
        TEV_TRY(read_record(v, Record{"Counted"}, field("n", n)));
        return static_cast<int>(n);
      },
      [](Deserializer&) -> tev::Result<int, Error> { return 7; });
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r.value(), 7);
  EXPECT_EQ(inside, (std::vector<std::string>{"", "", ""}));
  // The suppression must end with the attempts; if it leaked, later errors in the same thread of
  // control would lose their texts. The two checks below make the same errors again and expect
  // them in full.
  EXPECT_FALSE(internal::messages_discarded());
  EXPECT_EQ(Error::unknown_variant("Four", kNames).message(),
            "unknown variant `Four`, expected one of `One`, `Two`, `Three`");
  EXPECT_EQ(Error::missing_field("x").message(), "missing field `x`");
}

}  // namespace
}  // namespace tev_json
