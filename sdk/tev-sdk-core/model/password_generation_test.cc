/*
 * Feeds JSON text to the recipe and option readers, compares the outcome with an expected value,
 * size message or error text, and writes one reply back to JSON. Three builders make well-formed
 * recipes in which the size alone varies. Reading and size checking are tested as separate steps:
 * a recipe with a size outside its bounds still reads, and validate_length judges it afterwards.
 */
#include "sdk/tev-sdk-core/model/password_generation.h"

#include <gtest/gtest.h>

#include "sdk/tev-sdk-core/model/model_test_util.h"

namespace tev_sdk_core::model::password_generation {
namespace {

using testing::read_error;
using testing::read_value;
using testing::written;

// The length goes in as a bare JSON number: pin(3) gives {"type":"Pin","parameters":{"length":3}}.
std::string pin(int length) { return R"({"type":"Pin","parameters":{"length":)" + std::to_string(length) + "}}"; }
// ReadsEveryVariant expects exactly these fixed options (hyphens, capitalized, syllables), so a
// change here must be made there too.
std::string memorable(int words) {
  return R"({"type":"Memorable","parameters":{"separatorType":"hyphens","capitalize":true,"wordListType":"syllables","wordCount":)" +
         std::to_string(words) + "}}";
}
// The two flags differ so that a reader that swapped them would fail against Random{true, false,
// 20}.
std::string random(int length) {
  return R"({"type":"Random","parameters":{"includeDigits":true,"includeSymbols":false,"length":)" +
         std::to_string(length) + "}}";
}

// Each bound is tried on the last accepted size and on its neighbour outside: 4 and 12 digits
// pass, 3 and 13 do not.
TEST(PasswordRecipe, SizeBoundsAreInclusive) {
  struct Case {
    std::string json;
    const char* message;  // nullptr: within bounds
  };
  const char* pin_message = "PIN length must be between 4 and 12";
  const char* word_message = "Word count must be between 3 and 15";
  const char* random_message = "Password length must be between 8 and 100";
  const Case cases[] = {
      {pin(4), nullptr},          {pin(12), nullptr},          {pin(3), pin_message},       {pin(13), pin_message},
      {memorable(3), nullptr},    {memorable(15), nullptr},    {memorable(2), word_message}, {memorable(16), word_message},
      {random(8), nullptr},       {random(100), nullptr},      {random(7), random_message}, {random(101), random_message},
      {pin(0), pin_message},
  };
  for (const Case& c : cases) {
    auto recipe = read_value<PasswordRecipe>(c.json);
    // Even pin(0) must read successfully. ASSERT ends the test on a failed read, before value() is
    // called on a result that holds an error.
    ASSERT_TRUE(recipe.has_value()) << c.json << ": " << recipe.error().message();
    const std::optional<std::string> check = recipe.value().validate_length();
    if (c.message == nullptr) {
      EXPECT_EQ(check, std::nullopt) << c.json;
    } else {
      EXPECT_EQ(check, std::optional<std::string>(c.message)) << c.json;
    }
  }
}

TEST(PasswordRecipe, ReadsEveryVariant) {
  EXPECT_EQ(read_value<PasswordRecipe>(memorable(4)).value(),
            (PasswordRecipe{PasswordRecipe::Memorable{SeparatorType::Hyphens, true, WordListType::Syllables, 4}}));
  EXPECT_EQ(read_value<PasswordRecipe>(random(20)).value(), (PasswordRecipe{PasswordRecipe::Random{true, false, 20}}));
  // Member order does not matter and the unknown member "x" is skipped.
  EXPECT_EQ(read_value<PasswordRecipe>(R"({"parameters":{"length":6},"type":"Pin","x":1})").value(),
            read_value<PasswordRecipe>(pin(6)).value());
  // The array form is tag first, then content. Position 1 names Pin, and an unknown member inside
  // the content is skipped as well.
  EXPECT_EQ(read_value<PasswordRecipe>(R"([1,{"length":6,"extra":true}])").value(), (PasswordRecipe{PasswordRecipe::Pin{6}}));
  // A position also works as the tag of the object form: 2 is Random. The flags are the reverse of
  // those in random(), so each is seen both true and false.
  EXPECT_EQ(read_value<PasswordRecipe>(R"({"type":2,"parameters":{"includeDigits":false,"includeSymbols":true,"length":9}})")
                .value(),
            (PasswordRecipe{PasswordRecipe::Random{false, true, 9}}));
}

// The whole message is compared, so a reworded error or a reordered list of expected names fails
// here. Names are case-sensitive ("pin", "Hyphens"), 4294967296 is one more than a u32 can hold,
// and position 3 is one past the last variant, with the same message in array and object form.
TEST(PasswordRecipe, Refusals) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"type":"Pin"})", "missing field `parameters`"},
      {R"({"type":"pin","parameters":{"length":6}})", "unknown variant `pin`, expected one of `Memorable`, `Pin`, `Random`"},
      {R"({"parameters":{"length":6}})", "missing field `type`"},
      {R"({"type":"Pin","type":"Pin","parameters":{"length":6}})", "duplicate field `type`"},
      {R"({"type":"Pin","parameters":{"length":6},"parameters":{}})", "duplicate field `parameters`"},
      {R"({"type":"Random","parameters":{"includeDigits":true,"length":9}})", "missing field `includeSymbols`"},
      {R"({"type":"Pin","parameters":{"length":-1}})", "invalid value: integer `-1`, expected u32"},
      {R"({"type":"Pin","parameters":{"length":4294967296}})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"type":"Pin","parameters":[6]})", "invalid type: sequence, expected struct variant PasswordRecipe::Pin"},
      {R"({"type":"Memorable","parameters":{"separatorType":"Hyphens","capitalize":true,"wordListType":"syllables","wordCount":4}})",
       "unknown variant `Hyphens`, expected one of `digits`, `digitsAndSymbols`, `spaces`, `hyphens`, `underscores`, "
       "`periods`, `commas`"},
      {R"({"type":"Memorable","parameters":{"separatorType":"spaces","capitalize":true,"wordListType":"words","wordCount":4}})",
       "unknown variant `words`, expected one of `fullWords`, `syllables`, `threeLetters`"},
      {R"({"type":"Memorable","parameters":{"separatorType":"spaces","capitalize":"no","wordListType":"fullWords","wordCount":4}})",
       "invalid type: string \"no\", expected a boolean"},
      {R"([3,{"length":6}])", "invalid value: integer `3`, expected variant index 0 <= i < 3"},
      {R"({"type":3,"parameters":{"length":6}})", "invalid value: integer `3`, expected variant index 0 <= i < 3"},
      {R"("Pin")", "invalid type: string \"Pin\", expected adjacently tagged enum PasswordRecipe"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_error<PasswordRecipe>(c.json), c.message) << c.json;
}

TEST(PasswordRecipe, OptionEnumerationsInGeneratorOrder) {
  const char* const separators[] = {"digits", "digitsAndSymbols", "spaces", "hyphens", "underscores", "periods", "commas"};
  // The index i serves both as the place in the list and as the expected enumerator value, so
  // moving an enumerator without moving its spelling fails. Writing the value back with spelling()
  // shows that reading and spelling agree.
  for (std::size_t i = 0; i < std::size(separators); ++i) {
    auto s = read_value<SeparatorType>(std::string("\"") + separators[i] + "\"");
    ASSERT_TRUE(s.has_value()) << separators[i];
    EXPECT_EQ(static_cast<std::size_t>(s.value()), i);
    EXPECT_EQ(spelling(s.value()), separators[i]);
  }
  const char* const lists[] = {"fullWords", "syllables", "threeLetters"};
  for (std::size_t i = 0; i < std::size(lists); ++i) {
    auto l = read_value<WordListType>(std::string("\"") + lists[i] + "\"");
    ASSERT_TRUE(l.has_value()) << lists[i];
    EXPECT_EQ(static_cast<std::size_t>(l.value()), i);
  }
}

TEST(GeneratePasswordResponse, OnlyThePassword) {
  EXPECT_EQ(written(GeneratePasswordResponse{tev::SecretString("a\"b\\c\n")}), R"({"password":"a\"b\\c\n"})");
}

}  // namespace
}  // namespace tev_sdk_core::model::password_generation
