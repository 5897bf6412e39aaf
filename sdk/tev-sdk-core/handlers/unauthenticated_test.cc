/*
 * Checks reference validation and password generation through the JSON texts a host would see.
 * Recipes come from small builders, and password_of unwraps a result while checking its exact
 * shape, so the tests can look at the password alone. Seeded sources make most draws repeatable,
 * and a failing source shows whether randomness was touched at all. The last two tests go below
 * the JSON: they inspect the generator request made from a recipe and the entropy it leads to.
 */
#include "sdk/tev-sdk-core/handlers/unauthenticated.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-passwords/testing/test_sources.h"
#include "foundation/tev-passwords/word_lists.h"
#include "sdk/tev-sdk-core/model/model_test_util.h"

namespace tev_sdk_core::handlers {
namespace {

namespace api = tev_passwords::api;
using model::password_generation::PasswordRecipe;
using model::password_generation::SeparatorType;
using model::password_generation::WordListType;
using tev_passwords::testing::FailingSource;
using tev_passwords::testing::SeededSource;

PasswordRecipe pin(std::uint32_t length) { return PasswordRecipe{PasswordRecipe::Pin{length}}; }
// The length comes first here, as in the other builders, but last in the recipe's own struct.
PasswordRecipe random_chars(std::uint32_t length, bool digits, bool symbols) {
  return PasswordRecipe{PasswordRecipe::Random{digits, symbols, length}};
}
// The defaults describe the plainest recipe, so a test names only the options it is about.
PasswordRecipe memorable(std::uint32_t words, SeparatorType separator = SeparatorType::Hyphens,
                         bool capitalize = false, WordListType list = WordListType::FullWords) {
  return PasswordRecipe{PasswordRecipe::Memorable{separator, capitalize, list, words}};
}

// The error's host form, or the result text prefixed with "ok:".
std::string outcome(const OperationResult& r) { return r.has_value() ? "ok:" + std::string(r.value().view()) : r.error().to_json(); }

// The password of a GeneratePassword result, checking that the result is
// exactly the object {"password": <text>}.
std::string password_of(const OperationResult& r) {
  // ADD_FAILURE is used because ASSERT macros return without a value and so do not compile in a
  // function that returns a string. The test goes on with an empty password, which then fails the
  // caller's length check too.
  if (!r.has_value()) {
    ADD_FAILURE() << r.error().to_json();
    return {};
  }
  auto value = tev_json::parse(r.value().view());
  // The order matters: the member count is checked before element 0 is read, and its type before
  // as_string takes the text.
  if (!value.has_value() || !value->is_object() || value->as_object().size() != 1 ||
      value->as_object()[0].key != "password" || !value->as_object()[0].value.is_string()) {
    ADD_FAILURE() << "not a password result: " << r.value().view();
    return {};
  }
  return value->as_object()[0].value.as_string();
}

// Copies the words into a sorted set, so that looking up each generated word stays quick and does
// not depend on the list's own order.
std::set<std::string, std::less<>> words_of(tev_passwords::BuiltInList list) {
  const auto& built = tev_passwords::built_in_word_list(list);
  EXPECT_TRUE(built.has_value());
  return {built->words.begin(), built->words.end()};
}

// Keeps empty pieces, so a doubled or trailing separator shows up as a wrong word count. For
// "ab-c" the first find gives 2, the piece is "ab" and the start moves to 3; no further separator
// is found, and "c" is added after the loop.
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1)
    pieces.emplace_back(text.substr(start, at - start));
  pieces.emplace_back(text.substr(start));
  return pieces;
}

// True for an empty text as well, so the callers check the length separately.
bool only_chars_of(std::string_view text, std::string_view alphabet) {
  return text.find_first_not_of(alphabet) == std::string_view::npos;
}

// The alphabet of random passwords: letters without the look-alikes O, I, l
// and S; digits without 0, 1 and 5; six symbols.
constexpr std::string_view kLetters = "ABCDEFGHJKLMNPQRTUVWXYZabcdefghijkmnopqrstuvwxyz";
// Seven digits; together with the 48 letters and six symbols the full alphabet has 61 characters.
constexpr std::string_view kDigits = "2346789";
constexpr std::string_view kSymbols = "!@.-_*";

// Covers paths with and without a section, names with spaces, dots and underscores, both attribute
// spellings, the ssh-format key and a trailing slash, which does not count as another part.
TEST(ValidateSecretReferenceTest, ValidReferencesGiveTheEmptyText) {
  for (const char* text : {"tev://vault/item/field", "tev://vault/item/section/field",
                           "tev://My Vault/item.1/pass_word",
                           "tev://v/i/f?attribute=totp", "tev://v/i/s/f?attribute=otp",
                           "tev://v/i/f?ssh-format=openssh", "tev://a/b/c/"}) {
    EXPECT_EQ(outcome(validate_secret_reference(text)), "ok:") << text;
  }
}

TEST(ValidateSecretReferenceTest, InvalidReferencesGiveTheParsingCode) {
  // Left open on purpose: each message below ends with the closing quote and brace, so the two
  // joined are the complete error object.
  constexpr std::string_view kPrefix =
      R"({"name":"ParsingSecretReference","message":"the secret reference could not be parsed: )";
  const std::string missing_prefix = R"(secret reference is not prefixed with \"tev://\""})";
  const std::string invalid_format =
      R"(secret reference has invalid format - must be )"
      R"(\"tev://<vault>/<item>/[section/]field[?attribute=<attribute-value>]\""})";
  const std::string invalid_key = R"(secret reference has invalid query parameter key"})";
  // The carried code shows through its message form, which has no closing
  // brace after "value".
  const std::string invalid_value = R"(secret reference has invalid query parameter value"})";
  const std::string invalid_character =
      R"(invalid character in secret reference: secret references must only contain )"
      R"(alphanumeric, _, . or - characters"})";
  // The message is held by reference, so the strings above must outlive the table; all of them are
  // locals of this test.
  struct Case {
    const char* text;
    const std::string& message;
  };
  const Case cases[] = {
      {"", missing_prefix},
      {"TEV://a/b/c", missing_prefix},
      {" tev://a/b/c", missing_prefix},
      {"tev://vault/item", invalid_format},
      {"tev://", invalid_format},
      {"tev://a/b/c/d/e", invalid_format},
      {"tev://a/b/c?attribute", invalid_format},
      {"tev://a/b/c?Attribute=totp", invalid_key},
      {"tev://a/b/c/d/e?foo=bar", invalid_key},
      {"tev://a/b/c?attribute=TOTP", invalid_value},
      {"tev://a/b/c?attribute=", invalid_value},
      {"tev://a/b/c??attribute=totp", invalid_character},
      {"tev://a=b/c/d", invalid_character},
      {"tev://Caf\xC3\xA9/b/c", invalid_character},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(validate_secret_reference(c.text)), std::string(kPrefix) + c.message) << c.text;
  }
}

// For each kind the table holds the lowest and highest accepted size, the sizes just outside them,
// and the extremes 0 and 4294967295. The largest value shows that a huge size is refused and not
// shortened to one that fits.
TEST(GeneratePasswordTest, RecipeBoundsAreCheckedWithTheirMessages) {
  const std::string pin_message =
      R"({"name":"InvalidConfiguration","message":"invalid user input: encountered the following errors: )"
      R"(PIN length must be between 4 and 12"})";
  const std::string words_message =
      R"({"name":"InvalidConfiguration","message":"invalid user input: encountered the following errors: )"
      R"(Word count must be between 3 and 15"})";
  const std::string length_message =
      R"({"name":"InvalidConfiguration","message":"invalid user input: encountered the following errors: )"
      R"(Password length must be between 8 and 100"})";
  constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
  struct Case {
    PasswordRecipe recipe;
    const std::string* refused;  // null: accepted
  };
  const Case cases[] = {
      {pin(0), &pin_message},          {pin(3), &pin_message},
      {pin(4), nullptr},               {pin(12), nullptr},
      {pin(13), &pin_message},         {pin(kMax), &pin_message},
      {memorable(0), &words_message},  {memorable(2), &words_message},
      {memorable(3), nullptr},         {memorable(15), nullptr},
      {memorable(16), &words_message}, {memorable(kMax), &words_message},
      {random_chars(0, true, true), &length_message},
      {random_chars(7, true, true), &length_message},
      {random_chars(8, true, true), nullptr},
      {random_chars(100, true, true), nullptr},
      {random_chars(101, false, false), &length_message},
      {random_chars(kMax, false, false), &length_message},
  };
  for (const Case& c : cases) {
    // Uses the overload that draws from the operating system, so the accepted sizes are really
    // generated here.
    const auto r = generate_password(c.recipe);
    if (c.refused != nullptr) {
      EXPECT_EQ(outcome(r), *c.refused);
    } else {
      EXPECT_TRUE(r.has_value()) << outcome(r);
    }
  }
}

TEST(GeneratePasswordTest, RefusedSizesDrawNothing) {
  // A source that fails would turn a generation into GeneratingPassword; a
  // refused size must end before any draw.
  FailingSource source;
  // One recipe of each kind, just outside its bounds: 3 is below 4 for a PIN, 16 is above 15
  // words, and 7 is below 8 characters.
  for (const PasswordRecipe& recipe : {pin(3), memorable(16), random_chars(7, true, false)}) {
    const auto r = generate_password(recipe, source);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind(), ErrorKind::InvalidConfiguration);
  }
}

TEST(GeneratePasswordTest, GeneratorFailuresAreGeneratingPassword) {
  FailingSource source;
  // These sizes are within the bounds, so the check lets them through and the error has to come
  // from the generator's first use of the source.
  for (const PasswordRecipe& recipe : {pin(4), memorable(3), random_chars(20, true, true)}) {
    EXPECT_EQ(outcome(generate_password(recipe, source)),
              R"({"name":"GeneratingPassword","message":"error generating password: RandomFailed"})");
  }
}

TEST(GeneratePasswordTest, PinIsDigitsOfTheGivenLength) {
  SeededSource source(7);
  // Walks through every accepted PIN length. The source is shared by the iterations, so each one
  // continues the same seeded sequence.
  for (std::uint32_t length = 4; length <= 12; ++length) {
    const std::string password = password_of(generate_password(pin(length), source));
    EXPECT_EQ(password.size(), length);
    EXPECT_TRUE(only_chars_of(password, "0123456789")) << password;
  }
}

// Two things are checked for each password: nothing outside the asked sets occurs, and each asked
// set occurs at least once. Letters have no switch and must always be there.
TEST(GeneratePasswordTest, RandomUsesTheAskedSets) {
  const std::string letters(kLetters);
  struct Case {
    bool digits;
    bool symbols;
    std::string alphabet;
  };
  const Case cases[] = {
      {false, false, letters},
      {true, false, letters + std::string(kDigits)},
      {false, true, letters + std::string(kSymbols)},
      {true, true, letters + std::string(kDigits) + std::string(kSymbols)},
  };
  SeededSource source(11);
  for (const Case& c : cases) {
    // The shortest length is the hard case. If characters were drawn freely from all 61, a
    // password of 8 would have no digit with probability (54/61)^8, about 0.38, so twenty draws
    // would very likely expose a generator that does not enforce the sets.
    for (const std::uint32_t length : {8u, 20u, 100u}) {
      for (int draw = 0; draw < 20; ++draw) {
        const std::string password = password_of(generate_password(random_chars(length, c.digits, c.symbols), source));
        ASSERT_EQ(password.size(), length);
        EXPECT_TRUE(only_chars_of(password, c.alphabet)) << password;
        EXPECT_NE(password.find_first_of(kLetters), std::string::npos) << password;
        if (c.digits) {
          EXPECT_NE(password.find_first_of(kDigits), std::string::npos) << password;
        }
        if (c.symbols) {
          EXPECT_NE(password.find_first_of(kSymbols), std::string::npos) << password;
        }
      }
    }
  }
}

// Takes each password apart at the expected separator and looks up every piece in the list that
// the recipe named. Capitalizing is off, so the pieces must match the list exactly.
TEST(GeneratePasswordTest, MemorableJoinsListWordsWithTheSeparator) {
  const auto english = words_of(tev_passwords::BuiltInList::English);
  const auto syllables = words_of(tev_passwords::BuiltInList::Syllables);
  const auto three_letters = words_of(tev_passwords::BuiltInList::ThreeLetters);
  // Pairs the recipe's separator type with the character it should produce. The word lists are
  // held by reference and have to live as long as the table.
  struct Case {
    SeparatorType separator_type;
    char separator;
    WordListType list_type;
    const std::set<std::string, std::less<>>& list;
    std::uint32_t words;
  };
  const Case cases[] = {
      {SeparatorType::Hyphens, '-', WordListType::FullWords, english, 3},
      {SeparatorType::Spaces, ' ', WordListType::FullWords, english, 15},
      {SeparatorType::Underscores, '_', WordListType::Syllables, syllables, 5},
      {SeparatorType::Periods, '.', WordListType::ThreeLetters, three_letters, 4},
      {SeparatorType::Commas, ',', WordListType::FullWords, english, 6},
  };
  SeededSource source(13);
  for (const Case& c : cases) {
    for (int draw = 0; draw < 20; ++draw) {
      const std::string password =
          password_of(generate_password(memorable(c.words, c.separator_type, false, c.list_type), source));
      const auto words = split(password, c.separator);
      // The count is right only if the separator stands between words and nowhere else; a wrong
      // separator would leave a single long piece.
      ASSERT_EQ(words.size(), c.words) << password;
      for (const std::string& word : words) EXPECT_TRUE(c.list.contains(word)) << word << " in " << password;
    }
  }
}

// Capitalizing turns one whole word to upper case, not just its first letter, and the other words
// stay as listed.
TEST(GeneratePasswordTest, CapitalizeUpperCasesOneWord) {
  const auto english = words_of(tev_passwords::BuiltInList::English);
  SeededSource source(17);
  for (int draw = 0; draw < 20; ++draw) {
    const std::string password = password_of(generate_password(memorable(4, SeparatorType::Hyphens, true), source));
    int upper = 0;
    // Taken by copy, because the word is changed to lower case before it is looked up in the
    // lower-case list.
    for (std::string word : split(password, '-')) {
      if (only_chars_of(word, "ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
        ++upper;
        // std::tolower is undefined for negative values other than EOF, so the character is
        // converted to unsigned char first.
        for (char& ch : word) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      }
      EXPECT_TRUE(english.contains(word)) << password;
    }
    EXPECT_EQ(upper, 1) << password;
  }
}

TEST(GeneratePasswordTest, RecipesAsHostsWriteThem) {
  // Recipes read from their JSON form, as an invocation carries them.
  struct Case {
    const char* json;
    std::string_view alphabet;
    std::size_t length;
  };
  // For Memorable the length follows from the parts: five words of three letters and four periods
  // make 15 + 4 = 19, which is 5 * 4 - 1. The period has to be in that alphabet too.
  const Case cases[] = {
      {R"({"type":"Pin","parameters":{"length":6}})", "0123456789", 6},
      {R"({"type":"Random","parameters":{"includeDigits":false,"includeSymbols":false,"length":12}})", kLetters, 12},
      {R"({"type":"Memorable","parameters":{"separatorType":"periods","capitalize":false,)"
       R"("wordListType":"threeLetters","wordCount":5}})",
       "abcdefghijklmnopqrstuvwxyz.", 5 * 4 - 1},
  };
  SeededSource source(23);
  for (const Case& c : cases) {
    // Goes through the JSON reader, so the field names and the spelling of the option values are
    // tested along with the generation.
    auto recipe = model::testing::read_value<PasswordRecipe>(c.json);
    ASSERT_TRUE(recipe.has_value()) << c.json << ": " << recipe.error().message();
    const std::string password = password_of(generate_password(recipe.value(), source));
    EXPECT_EQ(password.size(), c.length) << c.json;
    EXPECT_TRUE(only_chars_of(password, c.alphabet)) << password;
  }
}

// Pins the numbers that go to the generator. The recipe's enumerations are cast, not mapped, so
// reordering either of them would silently select another list or separator, and this table would
// show it.
TEST(GeneratePasswordTest, RecipeFillsTheGenerationRequest) {
  struct Expected {
    api::GeneratorKind kind;
    std::uint32_t length;
    bool digits;
    bool symbols;
    bool capitalize;
    std::uint8_t word_list_type;
    std::uint8_t separator_code;
  };
  struct Case {
    PasswordRecipe recipe;
    Expected expected;
  };
  // Pin and Random keep the fillers, word list 3 and separator 7. Memorable carries its own codes:
  // Syllables with Digits gives 1 and 0, and FullWords with Commas gives 0 and 6. Its digit and
  // symbol flags stay false because the translation does not set them for this kind.
  const Case cases[] = {
      {pin(6), {api::GeneratorKind::Pin, 6, false, false, false, 3, 7}},
      {random_chars(30, true, false), {api::GeneratorKind::Random, 30, true, false, false, 3, 7}},
      {random_chars(9, false, true), {api::GeneratorKind::Random, 9, false, true, false, 3, 7}},
      {memorable(5, SeparatorType::Digits, true, WordListType::Syllables),
       {api::GeneratorKind::Memorable, 5, false, false, true, 1, 0}},
      {memorable(3, SeparatorType::DigitsAndSymbols, false, WordListType::ThreeLetters),
       {api::GeneratorKind::Memorable, 3, false, false, false, 2, 1}},
      {memorable(7, SeparatorType::Commas, false, WordListType::FullWords),
       {api::GeneratorKind::Memorable, 7, false, false, false, 0, 6}},
  };
  for (const Case& c : cases) {
    const api::GeneratePasswordRequest r = to_generation_request(c.recipe);
    const Expected& e = c.expected;
    EXPECT_EQ(r.kind, e.kind);
    EXPECT_EQ(r.length, e.length);
    EXPECT_EQ(r.include_digits, e.digits);
    EXPECT_EQ(r.include_symbols, e.symbols);
    EXPECT_EQ(r.capitalize, e.capitalize);
    EXPECT_EQ(r.word_list_type, e.word_list_type);
    EXPECT_EQ(r.separator_code, e.separator_code);
    EXPECT_EQ(r.language, 9);
    // No password rules are attached, whatever the recipe.
    EXPECT_FALSE(r.rules.has_value());
  }
}

TEST(GeneratePasswordTest, FilledRequestsHaveTheKindsEntropy) {
  // The response keeps only the text; the figures show that the request the
  // recipe fills selects the expected alphabet, list and separator.
  struct Case {
    PasswordRecipe recipe;
    float entropy;
  };
  // Eight letters out of 48 give 8 * log2(48) = 44.68 bits, and four digits give 4 * log2(10) =
  // 13.29. Twenty characters out of 61 would give 118.61; about a fifth of those texts lack an
  // asked set and are excluded, which leaves 118.28. Three words give 42.46, about 14.15 bits
  // each, and the fixed hyphen adds nothing.
  const Case cases[] = {
      {random_chars(20, true, true), 118.28f},
      {random_chars(8, false, false), 44.68f},
      {pin(4), 13.29f},
      {memorable(3), 42.46f},
  };
  SeededSource source(19);
  for (const Case& c : cases) {
    // Calls the generator directly, since its result still has the entropy that the host response
    // drops.
    const auto r = api::to_password(to_generation_request(c.recipe), source);
    ASSERT_TRUE(r.has_value());
    // The expected figures are rounded to two decimals, hence the tolerance of half a hundredth.
    EXPECT_NEAR(r->entropy, c.entropy, 0.005f);
  }
}

}  // namespace
}  // namespace tev_sdk_core::handlers
