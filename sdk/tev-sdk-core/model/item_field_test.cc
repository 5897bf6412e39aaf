/*
 * Pins how item fields, their type names, their details and SSH key attributes are read from JSON,
 * written back and compared. The reading tests turn JSON text into a typed value, then compare
 * either the text written back from it or the refusal message, byte for byte. Tables of cases hold
 * input and expected text side by side, and a failing row prints its input. The equality tests
 * build values directly, because some differences between details are ignored there. The tests
 * share no state and can run in any order.
 */
#include "sdk/tev-sdk-core/model/item_field.h"

#include <gtest/gtest.h>

#include <vector>

#include "sdk/tev-sdk-core/model/model_test_util.h"
#include "sdk/tev-sdk-core/model/ssh_key.h"

namespace tev_sdk_core::model::item_field {
namespace {

using ssh_key::SshKeyAttributes;
using testing::read_error;
using testing::read_value;
using testing::rewritten;

using testing::Case;

// The keys arrive shuffled, with sectionId and details absent. The output has one fixed order and
// writes absent members as null instead of leaving them out.
TEST(ItemField, MinimalFieldIsWrittenWithAllSixKeysInOrder) {
  EXPECT_EQ(rewritten<ItemField>(R"({"value":"v","fieldType":"Text","title":"T","id":"f1"})"),
            R"({"id":"f1","title":"T","sectionId":null,"fieldType":"Text","value":"v","details":null})");
  // An empty title or value is a legal string and stays "", distinct from null. The unknown key x
  // is dropped together with its array.
  EXPECT_EQ(rewritten<ItemField>(
                R"({"id":"f","title":"","sectionId":"s","fieldType":"Concealed","value":"","details":null,"x":[1]})"),
            R"({"id":"f","title":"","sectionId":"s","fieldType":"Concealed","value":"","details":null})");
}

TEST(ItemField, ReadingRefusals) {
  // When several members are missing, the first in member order is named: the second row lacks
  // both title and value, and title is reported. Keys match by exact case, so "Value" counts as
  // unknown and value is still missing. A fieldType may be a string or a one-key map holding null,
  // hence the separate messages for {}, for {"Totp":1} and for a number or null. The array rows
  // pin both bounds: two values are too few, seven too many.
  const Case cases[] = {
      {R"({"id":"f","title":"T","fieldType":"Text"})", "missing field `value`"},
      {R"({"id":"f","fieldType":"Text"})", "missing field `title`"},
      {R"({"id":"f","title":"T","fieldType":"Text","value":null})", "invalid type: null, expected a string"},
      {R"({"id":"f","title":"T","fieldType":"Text","Value":"v"})", "missing field `value`"},
      {R"({"id":"f","title":"T","title":"U","fieldType":"Text","value":"v"})", "duplicate field `title`"},
      {R"({"id":"f","title":5,"fieldType":"Text","value":"v"})", "invalid type: integer `5`, expected a string"},
      {R"({"id":"f","title":"T","fieldType":5,"value":"v"})", "invalid type: integer `5`, expected string or map"},
      {R"({"id":"f","title":"T","fieldType":null,"value":"v"})", "invalid type: null, expected string or map"},
      {R"({"id":"f","title":"T","fieldType":{},"value":"v"})", "invalid value: map, expected map with a single key"},
      {R"({"id":"f","title":"T","fieldType":{"Totp":1},"value":"v"})",
       "invalid type: integer `1`, expected unit variant"},
      {R"(["f","T"])", "invalid length 2, expected struct ItemField with 6 elements"},
      {R"(["f","T",null,"Text","v",null,7])", "invalid length 7, expected 6 elements in sequence"},
      {R"("field")", "invalid type: string \"field\", expected struct ItemField"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_error<ItemField>(c.json), c.expected) << c.json;
}

// The duplicate check covers known keys, not unknown ones. Here z comes twice, once as a number
// and once as a nested map, and each value is skipped whole so that the keys after it still read.
TEST(ItemField, RepeatedUnknownKeyIsSkippedEachTime) {
  EXPECT_EQ(rewritten<ItemField>(R"({"id":"f","z":1,"title":"T","z":{"a":[]},"fieldType":"Url","value":"u"})"),
            R"({"id":"f","title":"T","sectionId":null,"fieldType":"Url","value":"u","details":null})");
}

TEST(ItemField, ArrayFormWithFiveOrSixValues) {
  // Values are matched by position, so sectionId needs an explicit null in third place. The sixth,
  // details, may be left off the end and then reads as null.
  EXPECT_EQ(rewritten<ItemField>(R"(["f","T",null,"Phone","1"])"),
            R"({"id":"f","title":"T","sectionId":null,"fieldType":"Phone","value":"1","details":null})");
  // Details keep their object form inside the array, and their missing content is filled in as
  // null.
  EXPECT_EQ(rewritten<ItemField>(R"(["f","T","s","Address","a",{"type":"Address"}])"),
            R"({"id":"f","title":"T","sectionId":"s","fieldType":"Address","value":"a",)"
            R"("details":{"type":"Address","content":null}})");
}

TEST(ItemFieldType, SpellingsAndCatchAll) {
  // A name outside the list is no error but becomes Unsupported, so the original spelling is lost
  // on writing: "TOTP" goes in, "Unsupported" comes out. The map form follows the same rule.
  const Case cases[] = {
      {R"("Text")", R"("Text")"},           {R"("text")", R"("Unsupported")"},
      {R"("TOTP")", R"("Unsupported")"},    {R"("")", R"("Unsupported")"},
      {R"("Unsupported")", R"("Unsupported")"}, {R"({"Totp":null})", R"("Totp")"},
      {R"({"totp":null})", R"("Unsupported")"},
  };
  for (const Case& c : cases) EXPECT_EQ(rewritten<ItemFieldType>(c.json), c.expected) << c.json;
  // The order is that of the enumerators, which the index check below relies on: Text is 0 and
  // Unsupported is 14. An enumerator inserted in the middle shifts the later ones and needs its
  // name at the same place here.
  const char* const names[] = {"Text",      "Concealed", "CreditCardType", "CreditCardNumber", "Phone",
                               "Url",       "Totp",      "Email",          "Reference",        "SshKey",
                               "Menu",      "MonthYear", "Address",        "Date",             "Unsupported"};
  for (std::size_t i = 0; i < std::size(names); ++i) {
    const std::string quoted = std::string("\"") + names[i] + "\"";
    auto type = read_value<ItemFieldType>(quoted);
    ASSERT_TRUE(type.has_value());
    // A known name that fell through to the catch-all would still read without an error, but as 14
    // instead of i.
    EXPECT_EQ(static_cast<std::size_t>(type.value()), i) << names[i];
    EXPECT_EQ(testing::written(type.value()), quoted);
  }
}

TEST(ItemFieldDetails, ReadAndWrittenBack) {
  // For SshKey and Address an absent content means null. For Otp an empty map is enough, since
  // both of its members are optional. The tag may be a string, a one-key map such as {"Otp":null}
  // or, in the array form, an index: 0 gives Otp, 1 gives SshKey. Content may be an array too, so
  // ["1"] fills code and leaves errorMessage null.
  const Case cases[] = {
      {R"({"type":"SshKey"})", R"({"type":"SshKey","content":null})"},
      {R"({"type":"SshKey","content":null})", R"({"type":"SshKey","content":null})"},
      {R"({"type":"Address"})", R"({"type":"Address","content":null})"},
      {R"({"type":"Address","content":null})", R"({"type":"Address","content":null})"},
      {R"({"type":"Otp","content":{}})", R"({"type":"Otp","content":{"code":null,"errorMessage":null}})"},
      {R"({"content":{"errorMessage":"NoSecret"},"type":"Otp"})",
       R"({"type":"Otp","content":{"code":null,"errorMessage":"NoSecret"}})"},
      {R"({"type":{"Otp":null},"content":{"code":"123456"}})",
       R"({"type":"Otp","content":{"code":"123456","errorMessage":null}})"},
      {R"({"x":1,"type":"SshKey","y":2,"content":{"publicKey":"ssh-ed25519 AAAA","fingerprint":"SHA256:x",)"
       R"("keyType":"Ed25519","extra":0},"z":3})",
       R"({"type":"SshKey","content":{"publicKey":"ssh-ed25519 AAAA","fingerprint":"SHA256:x","keyType":"Ed25519"}})"},
      {R"(["Otp",{}])", R"({"type":"Otp","content":{"code":null,"errorMessage":null}})"},
      {R"([0,{}])", R"({"type":"Otp","content":{"code":null,"errorMessage":null}})"},
      {R"([1,null])", R"({"type":"SshKey","content":null})"},
      {R"(["SshKey",["p","f","RSA, 2048-bit"]])",
       R"({"type":"SshKey","content":{"publicKey":"p","fingerprint":"f","keyType":"RSA, 2048-bit"}})"},
      {R"({"type":"Otp","content":["1"]})", R"({"type":"Otp","content":{"code":"1","errorMessage":null}})"},
  };
  for (const Case& c : cases) EXPECT_EQ(rewritten<ItemFieldDetails>(c.json), c.expected) << c.json;
}

// With content first, the reader meets the value before it knows which record it belongs to, so
// that order needs its own check.
TEST(ItemFieldDetails, AddressContentFirstReadsTheSame) {
  // The keys stand in the order the writer uses, so the output can be compared with type_first as
  // plain text.
  const char* parts = R"({"street":"1 Main St","city":"Springfield","country":"us","zip":"12345","state":"IL"})";
  const std::string type_first = std::string(R"({"type":"Address","content":)") + parts + "}";
  const std::string content_first = std::string(R"({"content":)") + parts + R"(,"type":"Address"})";
  auto a = read_value<ItemFieldDetails>(type_first);
  auto b = read_value<ItemFieldDetails>(content_first);
  ASSERT_TRUE(a.has_value());
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(a.value(), b.value());
  EXPECT_EQ(testing::written(b.value()), type_first);
}

TEST(ItemFieldDetails, ReadingRefusals) {
  // Otp is the variant that cannot go without content. Unlike a field type, an unknown tag such as
  // "otp" is an error, not a catch-all. A repeated key is refused even when both values agree. A
  // missing zip gives the same message whether type or content comes first. The map {"Otp":null},
  // accepted as a tag in an object, is refused in the array form, where the indexes run from 0 to
  // 2.
  const Case cases[] = {
      {R"({"type":"Otp"})", "missing field `content`"},
      {R"({"type":"Otp","content":null})", "invalid type: null, expected struct OtpFieldDetails"},
      {R"({"type":"otp","content":{}})", "unknown variant `otp`, expected one of `Otp`, `SshKey`, `Address`"},
      {R"({"content":{}})", "missing field `type`"},
      {R"({})", "missing field `type`"},
      {R"({"type":"SshKey","type":"SshKey"})", "duplicate field `type`"},
      {R"({"type":"Address","content":null,"content":null})", "duplicate field `content`"},
      {R"({"type":"Address","content":{"street":"","city":"","country":"","state":""}})", "missing field `zip`"},
      {R"({"content":{"street":"","city":"","country":"","state":""},"type":"Address"})", "missing field `zip`"},
      {R"({"type":"SshKey","content":{"publicKey":"p","fingerprint":"f"}})", "missing field `keyType`"},
      {R"(["SshKey"])", "invalid length 1, expected adjacently tagged enum ItemFieldDetails"},
      {R"([])", "invalid length 0, expected adjacently tagged enum ItemFieldDetails"},
      {R"([3,{}])", "invalid value: integer `3`, expected variant index 0 <= i < 3"},
      {R"([{"Otp":null},{}])", "invalid type: map, expected variant identifier"},
      {R"("Otp")", "invalid type: string \"Otp\", expected adjacently tagged enum ItemFieldDetails"},
      {R"(null)", "invalid type: null, expected adjacently tagged enum ItemFieldDetails"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_error<ItemFieldDetails>(c.json), c.expected) << c.json;
}

TEST(ItemFieldDetails, EqualityIgnoresOneTimeCodeTexts) {
  const auto otp = [](std::optional<std::string> code, std::optional<std::string> error) {
    return ItemFieldDetails::otp(OtpFieldDetails{std::move(code), std::move(error)});
  };
  const SshKeyAttributes attrs{"ssh-ed25519 AAAA", "SHA256:abc", "Ed25519"};
  // The digits of a code are not compared, but its presence is: two different codes are equal, a
  // code and no code are not.
  EXPECT_EQ(otp("123456", std::nullopt), otp("654321", std::nullopt));
  EXPECT_NE(otp("123456", std::nullopt), otp(std::nullopt, std::nullopt));
  // The error message, by contrast, is compared by its text.
  EXPECT_NE(otp(std::nullopt, "NoSecret"), otp(std::nullopt, "InvalidPeriod"));
  EXPECT_EQ(otp(std::nullopt, "NoSecret"), otp(std::nullopt, "NoSecret"));
  EXPECT_EQ(ItemFieldDetails::ssh_key(std::nullopt), ItemFieldDetails::ssh_key(std::nullopt));
  EXPECT_NE(ItemFieldDetails::ssh_key(std::nullopt), ItemFieldDetails::ssh_key(attrs));
  EXPECT_NE(ItemFieldDetails::ssh_key(attrs),
            ItemFieldDetails::ssh_key(SshKeyAttributes{attrs.public_key, attrs.fingerprint, "RSA, 2048-bit"}));
  // Both contents are absent, so the kind alone tells these apart.
  EXPECT_NE(ItemFieldDetails::address(std::nullopt), ItemFieldDetails::ssh_key(std::nullopt));
}

TEST(ItemField, EqualityComparesEveryMemberAndListsInOrder) {
  const ItemField base{"f", "T", std::nullopt, ItemFieldType::Totp, "otpauth://totp/x?secret=ABC",
                       ItemFieldDetails::otp(OtpFieldDetails{"111111", std::nullopt})};
  ItemField fresh_code = base;
  fresh_code.details = ItemFieldDetails::otp(OtpFieldDetails{"222222", std::nullopt});
  EXPECT_EQ(base, fresh_code);

  // One copy for each of the six members, changed in that member alone, so a member left out of
  // the comparison shows up as an unexpected equality. A new member needs a larger vector and its
  // own line.
  std::vector<ItemField> changed(6, base);
  changed[0].id = "g";
  changed[1].title = "t";
  changed[2].section_id = "s";
  changed[3].field_type = ItemFieldType::Text;
  // The last letter alone differs: the field's value is compared in full, even though the code
  // text in its details is not.
  changed[4].value = "otpauth://totp/x?secret=ABD";
  changed[5].details = std::nullopt;
  for (const ItemField& c : changed) EXPECT_NE(base, c);

  const std::vector<ItemField> one{base, changed[0]};
  const std::vector<ItemField> swapped{changed[0], base};
  EXPECT_NE(one, swapped);
  EXPECT_NE(one, std::vector<ItemField>{base});
  // The rule for codes carries through to lists: the first elements hold 111111 and 222222, yet
  // the lists are equal.
  EXPECT_EQ(one, (std::vector<ItemField>{fresh_code, changed[0]}));
}

TEST(SshKeyAttributes, ReadingAndWriting) {
  EXPECT_EQ(rewritten<SshKeyAttributes>(R"({"keyType":"Ed25519","fingerprint":"SHA256:f","publicKey":"p","o":1})"),
            R"({"publicKey":"p","fingerprint":"SHA256:f","keyType":"Ed25519"})");
  // A repeated key is reported as soon as it is met: the second row also lacks fingerprint and
  // keyType, but the message names the repeat.
  const Case refusals[] = {
      {R"({"publicKey":"p","fingerprint":"f"})", "missing field `keyType`"},
      {R"({"publicKey":"p","publicKey":"p"})", "duplicate field `publicKey`"},
      {R"(["p","f"])", "invalid length 2, expected struct SshKeyAttributes with 3 elements"},
      {R"(7)", "invalid type: integer `7`, expected struct SshKeyAttributes"},
  };
  for (const Case& c : refusals) EXPECT_EQ(read_error<SshKeyAttributes>(c.json), c.expected) << c.json;
}

TEST(OtpAndAddressDetails, RecordForms) {
  // Both members are optional, so an empty array is a complete record. A third value is still
  // refused, even a null.
  EXPECT_EQ(rewritten<OtpFieldDetails>(R"([])"), R"({"code":null,"errorMessage":null})");
  EXPECT_EQ(rewritten<OtpFieldDetails>(R"(["1","e"])"), R"({"code":"1","errorMessage":"e"})");
  EXPECT_EQ(read_error<OtpFieldDetails>(R"(["1","e",null])"), "invalid length 3, expected 2 elements in sequence");
  EXPECT_EQ(read_error<OtpFieldDetails>(R"(5)"), "invalid type: integer `5`, expected struct OtpFieldDetails");
  // Distinct letters make a swapped position visible: n is the country, z the zip, t the state.
  EXPECT_EQ(rewritten<AddressFieldDetails>(R"(["s","c","n","z","t"])"),
            R"({"street":"s","city":"c","country":"n","zip":"z","state":"t"})");
  EXPECT_EQ(read_error<AddressFieldDetails>(R"(["s","c","n","z"])"),
            "invalid length 4, expected struct AddressFieldDetails with 5 elements");
  EXPECT_EQ(read_error<AddressFieldDetails>(R"(true)"),
            "invalid type: boolean `true`, expected struct AddressFieldDetails");
}

}  // namespace
}  // namespace tev_sdk_core::model::item_field
