/*
 * Checks loading and saving by comparing dumped JSON text, so key order counts as much as the
 * values. Most field cases are saved twice from one load: onto a copy of the stored object with
 * KeepUnread on, which shows what survives, and into an empty object with it off, which shows what
 * the model itself holds. Further tests capture the log to pin down messages and their order, and
 * the last ones run a whole details document through ItemDetails and save_details.
 */
#include "model/tev-model-item/json/sections.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/tev-log/testing/log_capture.h"
#include "model/tev-model-item/json/field_values_json.h"
#include "model/tev-model-item/testing/json_text.h"

namespace tev_model_item::json {
namespace {

using tev_log::Level;
using tev_log::testing::ScopedLogCapture;
using tev_model_item::testing::dump;
using tev_model_item::testing::parse;
using tev_model_item::testing::shared;
using V = SectionFieldValue;

// A field loaded from its object text, and that field saved onto a copy of
// its object (stored members kept) and into an empty slot.
struct FieldRoundTrip {
  // Empty when the entry was refused, in which case both texts stay empty as well.
  std::optional<SectionField> field;
  std::string onto_copy;
  std::string fresh;
};
// `edit` is a plain function pointer, so the table cases can pass lambdas as long as they capture
// nothing. It changes the loaded field before either save.
FieldRoundTrip round_trip(const std::string& text, void (*edit)(SectionField&) = nullptr) {
  const auto stored = shared(text);
  FieldRoundTrip out;
  out.field = load_section_field(*stored);
  if (!out.field.has_value()) return out;
  // Loading a single field leaves its source unset, so it is attached by hand here. The save needs
  // it to see whether a value has changed since it was loaded.
  out.field->source = SourceObject::from_document(stored);
  if (edit != nullptr) edit(*out.field);
  Json copy = *stored;
  save_section_field(copy, *out.field, KeepUnread::on());
  out.onto_copy = dump(copy);
  // The source is cleared on a second field, so the one returned to the test keeps its link to the
  // stored object.
  SectionField made = *out.field;
  made.source = SourceObject();
  Json fresh = Json::object();
  // The default for the last argument is KeepUnread::off(), and the slot is empty, so nothing
  // stored can reach this output.
  save_section_field(fresh, made);
  out.fresh = dump(fresh);
  return out;
}

TEST(ModelSectionFields, KindsAndIdPrefixes) {
  struct Case {
    const char* k;
    const char* n;
    // The position of the alternative inside SectionFieldValue. Inserting or reordering
    // alternatives there shifts these numbers, and 19 stands for a kind that was not recognised.
    std::size_t index;
  };
  // A "string" field becomes alternative 2 when its id starts with "ccnum", so "ccnumber"
  // qualifies but "ccnu" and "CCNUM" stay at 11. A "concealed" field needs the prefix "TOTP" in
  // the same way: "TOTP_x" gives 13, "TOT" and "totp_x" give 1. The id has no effect under another
  // kind, as the rows with "ccnum" and "TOTP" as the kind show.
  const Case cases[] = {
      {"string", "ccnum", 2},       {"string", "ccnumber", 2},   {"string", "ccnu", 11},   {"string", "CCNUM", 11},
      {"concealed", "TOTP", 13},    {"concealed", "TOTP_x", 13}, {"concealed", "TOT", 1},  {"concealed", "totp_x", 1},
      {"cctype", "c", 3},           {"gender", "g", 7},          {"menu", "m", 8},         {"phone", "p", 9},
      {"URL", "u", 14},             {"reference", "r", 10},      {"email", "e", 6},        {"sshKey", "s", 17},
      {"date", "d", 4},             {"monthYear", "m", 5},       {"address", "a", 0},      {"formattedText", "f", 12},
      {"file", "f", 15},            {"ssoLogin", "s", 16},       {"url", "u", 19},         {"ccnum", "ccnum", 19},
      {"Date", "d", 19},            {"TOTP", "TOTP", 19},        {"", "x", 19},
  };
  for (const Case& c : cases) {
    // All rows share the value "x", although a date or an address cannot be read from it. The kind
    // is still chosen in those rows, so an unreadable value does not turn them into the unknown
    // alternative.
    const std::string text = std::string(R"({"k":")") + c.k + R"(","n":")" + c.n + R"(","v":"x"})";
    const auto field = load_section_field(parse(text));
    ASSERT_TRUE(field.has_value()) << text;
    EXPECT_EQ(field->value.index(), c.index) << text;
    // The way back must give the stored kind: alternatives 2 and 11 both answer "string", 1 and 13
    // both "concealed". An unknown kind has no such name to compare, so only its empty text is
    // checked.
    if (c.index != 19) {
      EXPECT_EQ(kind_of(field->value), std::string_view(c.k)) << text;
    } else {
      EXPECT_EQ(field->value.to_string(), "");
    }
  }
  // In turn: not an object, no id, no kind, a kind that is not a string, and an array.
  for (const char* bad : {R"("text")", R"({"k":"string"})", R"({"n":"x"})", R"({"k":5,"n":"x"})", "[]"}) {
    EXPECT_FALSE(load_section_field(parse(bad)).has_value()) << bad;
  }
}

// Covers what a save may touch: text it cannot interpret stays on the copy but is absent from the
// fresh output, and containers left empty by an edit disappear.
TEST(ModelSectionFields, SavedFieldsKeepWhatTheyDoNotKnow) {
  struct Case {
    const char* name;
    std::string stored;
    void (*edit)(SectionField&);
    std::string onto_copy;  // "": byte-identical
    std::string fresh;
  };
  // The first row turns off the only attribute, so "a" goes away altogether; its fresh output has
  // no "k" or "v" because the lower-case kind "url" is unknown. A missing title is added at the
  // end of the copy, since the other keys keep their places, but comes first in a fresh object.
  const Case cases[] = {
      {"unknown kind with guarded turned off", R"({"t":"W","n":"u","k":"url","v":"x","a":{"guarded":"yes"}})",
       [](SectionField& f) { f.guarded = false; }, R"({"t":"W","n":"u","k":"url","v":"x"})", R"({"t":"W","n":"u"})"},
      {"extra keys in order", R"({"x":1,"n":"f","k":"string","t":"T","v":"a","z":[2]})", nullptr, "",
       R"({"t":"T","n":"f","k":"string","v":"a"})"},
      {"text kind with a number stays", R"({"t":"T","n":"f","k":"string","v":5})", nullptr, "", R"({"t":"T","n":"f","k":"string"})"},
      {"empty text removes v", R"({"t":"T","n":"f","k":"string","v":"a"})", [](SectionField& f) { f.value = V::Text{""}; },
       R"({"t":"T","n":"f","k":"string"})", R"({"t":"T","n":"f","k":"string"})"},
      {"missing title gains t", R"({"n":"f","k":"phone","v":"1"})", nullptr, R"({"n":"f","k":"phone","v":"1","t":""})",
       R"({"t":"","n":"f","k":"phone","v":"1"})"},
      {"YES is not yes, and stays", R"({"t":"","n":"f","k":"string","a":{"guarded":"YES","generate":"on"}})", nullptr, "",
       R"({"t":"","n":"f","k":"string"})"},
      {"attributes in order", R"({"t":"","n":"f","k":"string"})",
       [](SectionField& f) {
         f.guarded = f.multiline = f.generate_off = true;
         // An empty filter that is present must still be written, as "clipboardFilter":"". Only an
         // absent one leaves the key out.
         f.clipboard_filter = "";
         f.placeholder = "p";
       },
       R"({"t":"","n":"f","k":"string","a":{"guarded":"yes","clipboardFilter":"","multiline":"yes","generate":"off","placeholder":"p"}})",
       R"({"t":"","n":"f","k":"string","a":{"guarded":"yes","clipboardFilter":"","multiline":"yes","generate":"off","placeholder":"p"}})"},
      {"Default keyboard is removed with its object", R"({"t":"","n":"f","k":"string","inputTraits":{"keyboard":"Default"}})",
       nullptr, R"({"t":"","n":"f","k":"string"})", R"({"t":"","n":"f","k":"string"})"},
      {"an unknown keyboard stays", R"({"t":"","n":"f","k":"string","inputTraits":{"keyboard":"numberpad"}})", nullptr, "",
       R"({"t":"","n":"f","k":"string"})"},
      {"hints in order", R"({"t":"","n":"f","k":"string","inputTraits":{"autocapitalization":"Words","keyboard":"URL","autocorrection":"no"}})",
       nullptr, "", R"({"t":"","n":"f","k":"string","inputTraits":{"keyboard":"URL","autocorrection":"no","autocapitalization":"Words"}})"},
      {"capitals are not a hint", R"({"t":"","n":"f","k":"string","inputTraits":{"autocorrection":"YES"}})", nullptr, "",
       R"({"t":"","n":"f","k":"string"})"},
      {"a string a stays", R"({"t":"","n":"f","k":"string","a":"x","inputTraits":7})", nullptr, "", R"({"t":"","n":"f","k":"string"})"},
      {"a string a is replaced when something is written", R"({"t":"","n":"f","k":"string","a":"x"})",
       [](SectionField& f) { f.guarded = true; }, R"({"t":"","n":"f","k":"string","a":{"guarded":"yes"}})",
       R"({"t":"","n":"f","k":"string","a":{"guarded":"yes"}})"},
  };
  for (const Case& c : cases) {
    const FieldRoundTrip r = round_trip(c.stored, c.edit);
    ASSERT_TRUE(r.field.has_value()) << c.name;
    // An empty expectation means the save must give back the stored text unchanged.
    EXPECT_EQ(r.onto_copy, c.onto_copy.empty() ? c.stored : c.onto_copy) << c.name;
    EXPECT_EQ(r.fresh, c.fresh) << c.name;
  }
}

// Fields made in code carry no attributes and no hints, so neither "a" nor "inputTraits" may
// appear in the output.
TEST(ModelSectionFields, SystemMadeFieldsWriteOnlyTheirKeys) {
  Json object = Json::object();
  save_section_field(object, SectionField::create("id", "Title", V::Concealed{"secret"}));
  EXPECT_EQ(dump(object), R"({"t":"Title","n":"id","k":"concealed","v":"secret"})");
  Json empty = Json::object();
  // An empty value leaves "v" out, while an empty title is still written as "t":"".
  save_section_field(empty, SectionField::create("id", "", V::Url{""}));
  EXPECT_EQ(dump(empty), R"({"t":"","n":"id","k":"URL"})");
}

// Runs the kinds whose values are more than plain text, including readable spellings that a save
// rewrites and unreadable ones it must leave alone.
TEST(ModelSectionFields, StructuredValues) {
  struct Case {
    const char* name;
    std::string stored;
    std::string onto_copy;  // "": byte-identical
    // A fresh text without "v" is the sign that the value did not read or was empty; the copy
    // alone cannot show that.
    std::string fresh;
  };
  // "t" and "n" come first, as a fresh save writes them, so copy and fresh output can differ only
  // in what follows.
  const std::string head = R"({"t":"","n":"x",)";
  // Dates given as text are rewritten as numbers, so "+5" becomes 5, but 9223372036854775808 is
  // one past the largest signed 64-bit integer and does not read. Short month values are split
  // into year and month: 2512 is year 25, month 12, giving 202512, and 1 is year 0, month 1,
  // giving 200001. 100 and 113 would mean months 0 and 13, so they stay as stored. An alert's
  // length follows from its name: "oneWeek" is 7 * 86400 = 604800, whatever number was stored.
  const Case cases[] = {
      {"date text +5", head + R"("k":"date","v":"+5"})", head + R"("k":"date","v":5})", head + R"("k":"date","v":5})"},
      {"date text -3", head + R"("k":"date","v":"-3"})", head + R"("k":"date","v":-3})", head + R"("k":"date","v":-3})"},
      {"date 1.5 stays with its alert", head + R"("k":"date","v":1.5,"a":{"alertAt":1}})", "", head + R"("k":"date"})"},
      {"date 2^63 stays", head + R"("k":"date","v":9223372036854775808})", "", head + R"("k":"date"})"},
      {"date soon stays", head + R"("k":"date","v":"soon"})", "", head + R"("k":"date"})"},
      {"date alert length set from its value", head + R"("k":"date","v":1,"a":{"alertAt":["oneWeek",3]}})",
       head + R"("k":"date","v":1,"a":{"alertAt":["oneWeek",604800]}})", head + R"("k":"date","v":1,"a":{"alertAt":["oneWeek",604800]}})"},
      {"an alert that does not read stays", head + R"("k":"date","v":1,"a":{"alertAt":"soon"}})", "", head + R"("k":"date","v":1})"},
      {"an unknown discrete value is kept", head + R"("k":"date","v":1,"a":{"alertAt":[{"d":9},3]}})", "",
       head + R"("k":"date","v":1,"a":{"alertAt":[{"d":9},3]}})"},
      {"monthYear 2512", head + R"("k":"monthYear","v":2512})", head + R"("k":"monthYear","v":202512})", head + R"("k":"monthYear","v":202512})"},
      {"monthYear 512", head + R"("k":"monthYear","v":512})", head + R"("k":"monthYear","v":200512})", head + R"("k":"monthYear","v":200512})"},
      {"monthYear 1", head + R"("k":"monthYear","v":1})", head + R"("k":"monthYear","v":200001})", head + R"("k":"monthYear","v":200001})"},
      {"monthYear 100", head + R"("k":"monthYear","v":100})", "", head + R"("k":"monthYear"})"},
      {"monthYear 113", head + R"("k":"monthYear","v":113})", "", head + R"("k":"monthYear"})"},
      {"monthYear +2512", head + R"("k":"monthYear","v":"+2512"})", head + R"("k":"monthYear","v":202512})", head + R"("k":"monthYear","v":202512})"},
      {"monthYear -1", head + R"("k":"monthYear","v":"-1"})", "", head + R"("k":"monthYear"})"},
      {"monthYear 99912", head + R"("k":"monthYear","v":99912})", "", head + R"("k":"monthYear"})"},
      {"address order", head + R"("k":"address","v":{"zip":"1","x":0,"city":"c","street":"s","country":"","state":"st"}})",
       head + R"("k":"address","v":{"zip":"1","x":0,"city":"c","street":"s","state":"st"}})",
       head + R"("k":"address","v":{"street":"s","city":"c","state":"st","zip":"1"}})"},
      {"five empty texts are removed", head + R"("k":"address","v":{"street":"","city":""}})", head + R"("k":"address"})", head + R"("k":"address"})"},
      {"an address of no texts stays", head + R"("k":"address","v":{"street":5}})", "", head + R"("k":"address"})"},
      {"formatted text", head + R"("k":"formattedText","v":{"content":"c","contentType":"text","formatVersion":2,"contentFormat":"plainText","htmlDisplayValue":""}})",
       head + R"("k":"formattedText","v":{"content":"c","contentType":"text","formatVersion":2,"contentFormat":"plainText"}})",
       head + R"("k":"formattedText","v":{"content":"c","contentType":"text","formatVersion":2,"contentFormat":"plainText"}})"},
      {"formatted text without content", head + R"("k":"formattedText","v":{"content":"","htmlDisplayValue":"h"}})",
       head + R"("k":"formattedText"})", head + R"("k":"formattedText"})"},
      {"ssh rsa 1024", head + R"("k":"sshKey","v":"K","a":{"sshKeyAttributes":{"privateKey":"K","publicKey":"P","fingerprint":"F","keyType":{"t":"rsa","c":1024}}}})",
       "", head + R"("k":"sshKey","v":"K","a":{"sshKeyAttributes":{"privateKey":"K","publicKey":"P","fingerprint":"F","keyType":{"t":"rsa","c":1024}}}})"},
      {"ssh c 70000 stays while v is unchanged", head + R"("k":"sshKey","v":"K","a":{"sshKeyAttributes":{"privateKey":"K","publicKey":"P","fingerprint":"F","keyType":{"t":"rsa","c":70000}}}})",
       "", head + R"("k":"sshKey","v":"K"})"},
      {"GitHub kept", head + R"("k":"ssoLogin","v":{"provider":"GitHub","item":{"vaultUuid":"v"}}})", "",
       head + R"("k":"ssoLogin","v":{"provider":"GitHub"}})"},
      {"named provider and item", head + R"("k":"ssoLogin","v":{"provider":"github","item":{"vaultUuid":"v","itemUuid":"i"}}})", "",
       head + R"("k":"ssoLogin","v":{"provider":"github","item":{"vaultUuid":"v","itemUuid":"i"}}})"},
      // An empty provider is written back: without it the next load reads no login and loses the link.
      {"empty provider keeps its link", head + R"("k":"ssoLogin","v":{"provider":"","item":{"vaultUuid":"v1","itemUuid":"i1"}}})", "",
       head + R"("k":"ssoLogin","v":{"provider":"","item":{"vaultUuid":"v1","itemUuid":"i1"}}})"},
      {"empty provider alone", head + R"("k":"ssoLogin","v":{"provider":""}})", "", head + R"("k":"ssoLogin","v":{"provider":""}})"},
      {"no provider is no login", head + R"("k":"ssoLogin","v":{"item":{"vaultUuid":"v1","itemUuid":"i1"}}})", "",
       head + R"("k":"ssoLogin"})"},
      {"Fastmail stays while v is unchanged", head + R"("k":"email","v":"a@b","a":{"provider":{"type":"Fastmail","data":{}}}})", "",
       head + R"("k":"email","v":"a@b"})"},
      {"fastmail provider", head + R"("k":"email","v":"a@b","a":{"provider":{"type":"fastmail","data":{"aliasId":"1","accountId":"2"}}}})", "",
       head + R"("k":"email","v":"a@b","a":{"provider":{"type":"fastmail","data":{"aliasId":"1","accountId":"2"}}}})"},
      {"reference", head + R"("k":"reference","v":"item2"})", "", head + R"("k":"reference","v":"item2"})"},
  };
  for (const Case& c : cases) {
    const FieldRoundTrip r = round_trip(c.stored);
    ASSERT_TRUE(r.field.has_value()) << c.name;
    EXPECT_EQ(r.onto_copy, c.onto_copy.empty() ? c.stored : c.onto_copy) << c.name;
    EXPECT_EQ(r.fresh, c.fresh) << c.name;
    // What a save writes loads back as the same value: saving it again changes nothing.
    EXPECT_EQ(round_trip(r.fresh).fresh, r.fresh) << c.name;
    // A rewritten form must be stable: 2512 is saved as 202512, and that must come back as 202512
    // on the second pass.
    EXPECT_EQ(round_trip(r.onto_copy).onto_copy, r.onto_copy) << c.name;
  }
  // An edited value no longer carries the attribute that did not read.
  const FieldRoundTrip edited = round_trip(
      head + R"("k":"email","v":"a@b","a":{"provider":{"type":"Fastmail"}}})",
      [](SectionField& f) { f.value = V::Email{"c@d", std::nullopt}; });
  // The provider was the only member of "a", so removing it takes the whole object along.
  EXPECT_EQ(edited.onto_copy, head + R"("k":"email","v":"c@d"})");
  // A date the host cleared loses its alert with it; one that did not read keeps both.
  const FieldRoundTrip cleared = round_trip(head + R"("k":"date","v":5,"a":{"alertAt":["oneDay",86400]}})",
                                            [](SectionField& f) { f.value = V::Date{std::nullopt}; });
  // The model holds no date in either case. What separates them is the stored value: 5 can be
  // read, so its absence from the model is a removal, whereas a text like "soon" could not be read
  // to begin with.
  EXPECT_EQ(cleared.onto_copy, head + R"("k":"date"})");
  const auto month = load_section_field(parse(head + R"("k":"monthYear","v":512})"));
  // 512 splits into year 5 and month 12, and the two-digit year is counted from 2000.
  EXPECT_EQ(month->value.get_if<V::MonthYear>()->month_year->value, MonthYear::from_year_month(2005, 12));
}

// A missing application UUID or a value that is not an object makes the field unknown (19). A
// missing email or URL is only logged, and the field keeps its kind (18).
TEST(ModelSectionFields, ManagedApplicationLogsWhatItCannotRead) {
  const std::string head = R"({"t":"","n":"x","k":"managedApplication",)";
  struct Case {
    std::string stored;
    std::vector<std::string> errors;
    std::size_t index;
    std::string fresh;
  };
  // In the two unknown rows the fresh output is reduced to title and id, because neither the kind
  // nor the value is written for an unknown field.
  const Case cases[] = {
      {head + R"("v":{"applicationUuid":"app","loginInitiationUrl":"https://l"}})",
       {"Failed to load email for managed application field"}, 18,
       head + R"("v":{"applicationUuid":"app","loginInitiationUrl":"https://l"}})"},
      {head + R"("v":{"email":"e"}})", {"Failed to load application UUID for managed application field"}, 19, R"({"t":"","n":"x"})"},
      {head + R"("v":"x"})", {"Failed to deserialize managed application field: \"v\" is not a JSON object"}, 19, R"({"t":"","n":"x"})"},
      {head + R"("v":{"applicationUuid":"a"}})",
       {"Failed to load email for managed application field", "Failed to load login initiation url for managed application field"}, 18,
       head + R"("v":{"applicationUuid":"a"}})"},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps messages of earlier rows out of the comparison. It has to
    // exist before the round trip, since loading is what logs.
    ScopedLogCapture capture;
    const FieldRoundTrip r = round_trip(c.stored);
    std::vector<std::string> errors;
    for (const auto& record : capture.records()) {
      EXPECT_EQ(record.level, Level::Error);
      errors.push_back(record.message);
    }
    // Also proves that the two saves log nothing, as their messages would show up as extra
    // entries.
    EXPECT_EQ(errors, c.errors) << c.stored;
    EXPECT_EQ(r.field->value.index(), c.index);
    // Whatever could not be read, the stored object must come through the save untouched.
    EXPECT_EQ(r.onto_copy, c.stored);
    EXPECT_EQ(r.fresh, c.fresh);
  }
}

TEST(ModelSections, LoadAndSave) {
  // Entries 0 and 2 do not load: 7 is not an object, and {"x":1} has neither name nor title. Entry
  // 1 loads by its title alone. Entry 3 loads too, but its first field, "bad", is refused.
  const std::string stored =
      R"({"uuid":"item1","sections":[7,{"title":"T"},{"x":1},{"name":"s","title":"S","fields":["bad",)"
      R"({"t":"a","n":"f","k":"string","v":"1"}],"attributes":{"hideAddAnotherField":true,"o":1}}]})";
  const auto doc = shared(stored);
  ScopedLogCapture capture;
  std::vector<Section> sections;
  UnrecognizedArrayEntries unrecognized;
  load_sections(SourceObject::from_document(doc), *doc, sections, unrecognized);
  std::vector<std::string> warnings;
  for (const auto& r : capture.records()) warnings.push_back(r.message);
  // The messages follow the array order, and the field message comes last because fields are read
  // while their section, entry 3, is being loaded. The first two are identical since they name the
  // item and not the position.
  EXPECT_EQ(warnings, (std::vector<std::string>{"failed to load Section for item item1", "failed to load Section for item item1",
                                                "unable to load invalid SectionField object data"}));
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0].name, "");
  EXPECT_TRUE(sections[1].hide_add_another_field);
  ASSERT_EQ(unrecognized.size(), 2u);
  // Indexes count positions in the stored array, not among the refused entries. The save relies on
  // them to put 7 and {"x":1} back around the loaded sections.
  EXPECT_EQ(unrecognized[0].index, 0u);
  EXPECT_EQ(unrecognized[1].index, 2u);
  // Compares addresses: the source must point into the document itself, not at an equal copy.
  // Field 1 of the stored array is the first one that loaded.
  EXPECT_EQ(sections[1].fields[0].source.get(), &(*doc)["sections"][3]["fields"][1]);

  Json copy = *doc;
  save_sections(copy, sections, unrecognized, KeepUnread::on());
  // The only difference from the stored text is the "name":"" added to the section that had just a
  // title.
  EXPECT_EQ(dump(copy), R"({"uuid":"item1","sections":[7,{"title":"T","name":""},{"x":1},{"name":"s","title":"S","fields":["bad",)"
                        R"({"t":"a","n":"f","k":"string","v":"1"}],"attributes":{"hideAddAnotherField":true,"o":1}}]})");

  sections[1].hide_add_another_field = false;
  sections[1].fields.clear();
  // The refused "bad" has to be cleared as well; left in the list, it would be written back and
  // "fields" would remain.
  sections[1].unrecognized_fields.clear();
  Json edited = *doc;
  save_sections(edited, sections, unrecognized, KeepUnread::on());
  // With no entries left, "fields" is removed, while "attributes" survives because it still holds
  // "o".
  EXPECT_EQ(dump(edited), R"({"uuid":"item1","sections":[7,{"title":"T","name":""},{"x":1},{"name":"s","title":"S","attributes":{"o":1}}]})");

  // Nothing to write meets a stored value that is not an array. With the default rule the key is
  // removed; with KeepUnread on, the same text is left as it was.
  Json none = parse(R"({"sections":"x","k":1})");
  save_sections(none, {}, {});
  EXPECT_EQ(dump(none), R"({"k":1})");
  Json kept = parse(R"({"sections":"x","k":1})");
  save_sections(kept, {}, {}, KeepUnread::on());
  EXPECT_EQ(dump(kept), R"({"sections":"x","k":1})");
}

// Sets the flag after loading, so a row tests the change from the stored state to the wanted one
// and not merely a round trip.
TEST(ModelSections, HideAddAnotherFieldAttributes) {
  struct Case {
    const char* stored;
    bool flag;
    const char* written;
  };
  // Turning the flag off leaves an empty "attributes" object behind. A value that is not an object
  // stays while the flag is off and is replaced once it is on, and a stored "yes" survives because
  // it is not a boolean.
  const Case cases[] = {
      {R"({"name":"s","title":"","attributes":{"hideAddAnotherField":true}})", false, R"({"name":"s","title":"","attributes":{}})"},
      {R"({"name":"s","title":"","attributes":{"hideAddAnotherField":true,"o":1}})", false, R"({"name":"s","title":"","attributes":{"o":1}})"},
      {R"({"name":"s","title":"","attributes":"x"})", false, R"({"name":"s","title":"","attributes":"x"})"},
      {R"({"name":"s","title":"","attributes":"x"})", true, R"({"name":"s","title":"","attributes":{"hideAddAnotherField":true}})"},
      {R"({"name":"s","title":"","attributes":{"hideAddAnotherField":"yes"}})", false, R"({"name":"s","title":"","attributes":{"hideAddAnotherField":"yes"}})"},
      {R"({"name":"s","title":""})", true, R"({"name":"s","title":"","attributes":{"hideAddAnotherField":true}})"},
  };
  for (const Case& c : cases) {
    const auto doc = shared(std::string(R"({"sections":[)") + c.stored + "]}");
    ItemDetails details = ItemDetails::from_raw_parts(doc);
    ASSERT_EQ(details.sections.size(), 1u);
    details.sections[0].hide_add_another_field = c.flag;
    Json copy = *doc;
    save_sections(copy, details.sections, details.unrecognized_sections, KeepUnread::on());
    EXPECT_EQ(dump(copy), std::string(R"({"sections":[)") + c.written + "]}") << c.stored;
  }
  // A section built in code has no stored object to follow, so this shows the writer's own order:
  // name, title, fields, attributes.
  Section made = Section::create("n", "t");
  made.hide_add_another_field = true;
  made.fields.push_back(SectionField::create("f", "", V::Text{"v"}));
  Json fresh = Json::object();
  save_sections(fresh, {made}, {});
  EXPECT_EQ(dump(fresh), R"({"sections":[{"name":"n","title":"t","fields":[{"t":"","n":"f","k":"string","v":"v"}],"attributes":{"hideAddAnotherField":true}}]})");
}

// Written in exactly the form the writer produces, so that a save without edits can be compared as
// text. The section with only a title already has "name":"", which a save would otherwise add.
// Mixed in are parts the model does not take over, such as "x-unknown", the field 42, the section
// "junk" and a date of "soon"; they must survive in their places.
const std::string kDetails =
    R"({"uuid":"i1","notesPlain":"notes","password":"pw","x-unknown":{"a":[1,2.5,null]},)"
    R"("passwordHistory":[{"value":"old","time":10,"k":1},{"value":"bad","time":1.5}],)"
    R"("passkey":{"type":"webauthn","createdAt":-3,"privateKey":"AQID","userHandle":"BAU","prf":{"alg":"HKDF","credWithUv":"Bgc","q":0},"z":1},)"
    R"("fields":[{"value":"alice","id":"u","name":"username","type":"T","designation":"username","x":1},"raw"],)"
    R"("htmlForm":{"htmlMethod":"post"},)"
    R"("sections":[{"name":"s1","title":"Main","fields":[)"
    R"({"t":"Site","n":"u1","k":"URL","v":"https://a","a":{"guarded":"yes"},"inputTraits":{"keyboard":"URL"}},)"
    R"({"t":"Code","n":"TOTP_1","k":"concealed","v":"otpauth://totp/x?secret=AB"},)"
    R"({"t":"Card","n":"ccnum","k":"string","v":"4111"},)"
    R"({"t":"Exp","n":"e","k":"monthYear","v":202612,"a":{"alertAt":["twoMonths",5184000]}},)"
    R"({"t":"Born","n":"b","k":"date","v":"soon","a":{"alertAt":["oneDay",86400]}},)"
    R"({"t":"Home","n":"h","k":"address","v":{"street":"1 Main","city":"X","state":"S","country":"us","zip":"9","extra":true}},)"
    R"({"t":"Note","n":"ft","k":"formattedText","v":{"content":"c","contentType":"lexical","formatVersion":1,"contentFormat":"formattedText","plainTextDisplayValue":"p","htmlDisplayValue":"<p>"}},)"
    R"({"t":"Mail","n":"m","k":"email","v":"a@b","a":{"provider":{"type":"fastmail","data":{"aliasId":"1","accountId":"2"}}}},)"
    R"({"t":"Key","n":"k","k":"sshKey","v":"K","a":{"sshKeyAttributes":{"privateKey":"K","publicKey":"P","fingerprint":"F","keyType":{"t":"ed25519"}}}},)"
    R"({"t":"SSO","n":"s","k":"ssoLogin","v":{"provider":"okta","item":{"vaultUuid":"v","itemUuid":"i"}}},)"
    R"({"t":"App","n":"ma","k":"managedApplication","v":{"applicationUuid":"a","email":"e","loginInitiationUrl":"u"}},)"
    R"({"t":"Ref","n":"r","k":"reference","v":"i2"},)"
    R"({"t":"Odd","n":"o","k":"widget","v":{"w":1},"a":{"x":1}},)"
    R"({"t":"Num","n":"num","k":"phone","v":12345},)"
    R"(42,)"
    R"({"t":"F","n":"file","k":"file","v":{"fileName":"a.pdf","documentId":"d","unencryptedSize":1,"encryptedSize":17,"integrityHash":"AAAA","nonce":"AAAAAAAAAAAAAAAA"}}],)"
    R"("attributes":{"hideAddAnotherField":true},"zz":{}},"junk",{"title":"only title","name":""}],)"
    R"("documentAttributes":{"fileName":"doc","unencryptedSize":2,"encryptedSize":18,"integrityHash":"","nonce":"AAAAAAAAAAAAAAAA"}})";

TEST(ModelDetailsDocument, RoundTripsByteForByte) {
  const auto doc = shared(kDetails);
  const ItemDetails details = ItemDetails::from_raw_parts(doc);
  ASSERT_EQ(details.sections.size(), 2u);
  // The field of unknown kind "widget" and the phone field with a number as its value are among
  // the 15. Only 42 is refused, because it is not an object.
  EXPECT_EQ(details.sections[0].fields.size(), 15u);
  EXPECT_EQ(details.sections[0].unrecognized_fields.size(), 1u);
  Json copy = *doc;
  save_details(copy, details, KeepUnread::on());
  EXPECT_EQ(dump(copy), kDetails);
}

// Replaces one value in the full document and expects its neighbours, including that field's own
// attributes and input hints, to stay as they were.
TEST(ModelDetailsDocument, AnEditChangesOnlyItsValue) {
  const auto doc = shared(kDetails);
  ItemDetails details = ItemDetails::from_raw_parts(doc);
  details.sections[0].fields[0].value = V::Url{"https://b"};
  Json copy = *doc;
  save_details(copy, details, KeepUnread::on());
  std::string expected = kDetails;
  expected.replace(expected.find("https://a"), 9, "https://b");
  EXPECT_EQ(dump(copy), expected);
}

TEST(ModelDetailsDocument, WriterOrder) {
  ItemDetails details;
  details.notes = "n";
  details.password = "p";
  // The optional entries left at std::nullopt produce no key, so the first login field has no
  // "designation" and the second one does.
  details.login_fields = {{std::nullopt, "u", "id1", "username", "T", std::nullopt},
                          {std::nullopt, "p", "id2", "password", "P", "password"}};
  // A section without fields or flag writes only its name and title, with no empty "fields" or
  // "attributes".
  details.sections = {Section::create("s", "S")};
  Json fresh = Json::object();
  save_details(fresh, details);
  EXPECT_EQ(dump(fresh), R"({"notesPlain":"n","password":"p","fields":[{"value":"u","id":"id1","name":"username","type":"T"},)"
                         R"({"value":"p","id":"id2","name":"password","type":"P","designation":"password"}],)"
                         R"("sections":[{"name":"s","title":"S"}]})");
  Json empty = Json::object();
  // Empty details add no key at all, not even an empty "sections" array.
  save_details(empty, ItemDetails{});
  EXPECT_EQ(dump(empty), "{}");
}

}  // namespace
}  // namespace tev_model_item::json
