/*
 * Checks password generation through its public entry points: lengths, character sets, entropy
 * figures, strength colours, errors, and the mapping from request options to recipes. Most tests
 * draw from a seeded source so that a failure repeats, while the uniformity tests use the
 * operating system's source and judge the counts with a chi-square bound. A shared helper runs the
 * full-response and text-only paths from equal seeds and expects the same password or the same
 * error.
 */
#include "foundation/tev-passwords/api.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/tev-passwords/testing/test_sources.h"

namespace tev_passwords::api {
namespace {

using testing::SeededSource;

// Fields that are not set keep their defaults, which this generator kind does not read.
GeneratePasswordRequest random_request(std::uint32_t length, bool digits, bool symbols) {
  GeneratePasswordRequest r;
  r.kind = GeneratorKind::Random;
  r.length = length;
  r.include_digits = digits;
  r.include_symbols = symbols;
  return r;
}

GeneratePasswordRequest pin_request(std::uint32_t length) {
  GeneratePasswordRequest r;
  r.kind = GeneratorKind::Pin;
  r.length = length;
  return r;
}

// Takes an optional so that tests can tell absent rules (refused) from an empty text (accepted).
GeneratePasswordRequest rules_request(std::optional<std::string> rules) {
  GeneratePasswordRequest r;
  r.kind = GeneratorKind::PasswordRules;
  r.rules = std::move(rules);
  return r;
}

// log2(61^20 - 54^20 - 55^20 + 48^20), computed by OpenSSL.
double openssl_random20_entropy() {
  // The formula is inclusion and exclusion over 20-character strings. The alphabet has 48 letters,
  // 7 digits and 6 symbols, 61 in all; 54 is the alphabet without digits, 55 the one without
  // symbols and 48 the one without both. Strings lacking both are subtracted twice, so they are
  // added back once.
  std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> ctx(BN_CTX_new(), BN_CTX_free);
  // Returns a new number that the caller must free; the shared context is only scratch space for
  // BN_exp.
  auto power = [&](unsigned long base) {
    BIGNUM* b = BN_new();
    BIGNUM* e = BN_new();
    BN_set_word(b, base);
    BN_set_word(e, 20);
    BIGNUM* r = BN_new();
    BN_exp(r, b, e, ctx.get());
    BN_free(b);
    BN_free(e);
    return r;
  };
  BIGNUM* n = power(61);
  for (const unsigned long base : {54ul, 55ul}) {
    BIGNUM* p = power(base);
    BN_sub(n, n, p);
    BN_free(p);
  }
  BIGNUM* p = power(48);
  BN_add(n, n, p);
  BN_free(p);
  // The sum stays an exact integer until this point, so the only rounding is in the conversion to
  // double and the logarithm. The text belongs to OpenSSL's allocator and must be released with
  // OPENSSL_free.
  char* text = BN_bn2dec(n);
  const double value = std::strtod(text, nullptr);
  OPENSSL_free(text);
  BN_free(n);
  return std::log2(value);
}

// Each password must contain a digit and a symbol, so 200 draws would very likely expose a recipe
// that merely allows them.
TEST(GeneratePasswordTest, RandomWithDigitsAndSymbols) {
  SeededSource source(100);
  for (int i = 0; i < 200; ++i) {
    const auto r = to_password(random_request(20, true, true), source);
    ASSERT_TRUE(r.has_value());
    const std::string_view pw = r->password.view();
    ASSERT_EQ(pw.size(), 20u);
    EXPECT_EQ(pw.find_first_of("0O1Il5S"), std::string_view::npos) << pw;
    // Only the seven digits left after the look-alikes are removed can satisfy the digit
    // requirement.
    EXPECT_NE(pw.find_first_of("2346789"), std::string_view::npos) << pw;
    EXPECT_NE(pw.find_first_of("!@.-_*"), std::string_view::npos) << pw;
    EXPECT_NEAR(r->entropy, 118.28f, 0.005f);
    // The entropy counts the strings that meet both requirements, so it lies a little below 20 *
    // log2(61), which is about 118.61.
    EXPECT_FLOAT_EQ(r->entropy, static_cast<float>(openssl_random20_entropy()));
    EXPECT_EQ(r->strength, 100.0f);
    EXPECT_EQ(r->strength_color, "#1BA300");
    // A character password has one token per character, and the tokens joined in order must give
    // back the text.
    ASSERT_EQ(r->tokens.size(), 20u);
    std::string joined;
    for (const auto& t : r->tokens) joined += t.text.view();
    EXPECT_EQ(joined, pw);
  }
}

// With nothing required beyond the one set, the entropy is length times log2 of the set size: 8 *
// log2(48) is about 44.68 and 4 * log2(10) about 13.29.
TEST(GeneratePasswordTest, FiguresOfTheKinds) {
  struct Case {
    const char* name;
    GeneratePasswordRequest request;
    // Zero means the length is not checked, because the words of a memorable password vary in
    // length.
    std::size_t length;
    float entropy;
    float strength;
    const char* colour;
  };
  GeneratePasswordRequest memorable;
  memorable.kind = GeneratorKind::Memorable;
  memorable.length = 3;
  memorable.separator_code = kSeparatorHyphen;
  const Case cases[] = {
      {"letters 8", random_request(8, false, false), 8, 44.68f, 59, "#BAE84C"},
      {"pin 4", pin_request(4), 4, 13.29f, 17, "#F4512A"},
      {"memorable 3", memorable, 0, 42.46f, 56, "#BAE84C"},
  };
  SeededSource source(101);
  for (const Case& c : cases) {
    const auto r = to_password(c.request, source);
    ASSERT_TRUE(r.has_value()) << c.name;
    if (c.length != 0) {
      EXPECT_EQ(r->password.size(), c.length) << c.name;
    }
    EXPECT_NEAR(r->entropy, c.entropy, 0.005f) << c.name;
    EXPECT_EQ(r->strength, c.strength) << c.name;
    EXPECT_EQ(r->strength_color, c.colour) << c.name;
  }
  const auto letters = to_password(random_request(8, false, false), source);
  EXPECT_FLOAT_EQ(letters->entropy, 8 * std::log2(48.0f));
  // With both flags off the recipe allows letters only, so a digit or symbol here would mean that
  // an option leaked in.
  for (const char c : letters->password.view()) EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c)));
  const auto pin = to_password(pin_request(4), source);
  ASSERT_TRUE(pin.has_value());
  for (const char c : pin->password.view()) EXPECT_TRUE(c >= '0' && c <= '9');
}

// Covers both recipe types: character recipes refuse a zero length while being built, a word
// recipe only when it generates. The memorable request relies on the default length of 0.
TEST(GeneratePasswordTest, ZeroLengthIsRefused) {
  EXPECT_EQ(to_password(random_request(0, true, true)).error(), Error::EmptyLength);
  EXPECT_EQ(to_password(pin_request(0)).error(), Error::EmptyLength);
  GeneratePasswordRequest memorable;
  memorable.kind = GeneratorKind::Memorable;
  EXPECT_EQ(to_password(memorable).error(), Error::EmptyLength);
}

TEST(GeneratePasswordTest, MemorableOptionsSelectListAndSeparator) {
  struct Case {
    std::uint8_t word_list_type;
    std::uint8_t language;
    BuiltInList list;
  };
  // The pairs show where the language counts: {2, 7} gives the three-letter list despite the
  // German index, while {0, 7} gives the German words. Type 3 behaves as type 0.
  const Case lists[] = {
      {0, 9, BuiltInList::English}, {3, 9, BuiltInList::English}, {1, 9, BuiltInList::Syllables},
      {2, 7, BuiltInList::ThreeLetters}, {0, 7, BuiltInList::German}, {3, 30, BuiltInList::Portuguese},
  };
  for (const Case& c : lists) {
    GeneratePasswordRequest r;
    r.kind = GeneratorKind::Memorable;
    r.length = 4;
    r.word_list_type = c.word_list_type;
    r.language = c.language;
    const auto recipe = to_word_list_recipe(r);
    ASSERT_TRUE(recipe.has_value());
    // Compares addresses, so the recipe must refer to the shared built-in list itself; an equal
    // copy would fail.
    EXPECT_EQ(&recipe->word_list(), &built_in_word_list(c.list).value());
  }
  // Code 200 is not a defined separator and must act like 7, joining the words with nothing.
  const std::pair<std::uint8_t, const char*> separators[] = {{2, " "}, {3, "-"}, {4, "_"}, {5, "."}, {6, ","}, {7, ""}, {200, ""}};
  SeededSource source(102);
  for (const auto& [code, text] : separators) {
    GeneratePasswordRequest r;
    r.kind = GeneratorKind::Memorable;
    r.length = 3;
    r.separator_code = code;
    r.capitalize = true;
    const auto recipe = to_word_list_recipe(r);
    // std::get throws if the separator holds a function instead of fixed text, so this checks the
    // sort of separator as well as its text.
    EXPECT_EQ(std::get<std::string>(recipe->separator().kind()), text);
    EXPECT_EQ(recipe->capitalization(), Capitalization::RandomWord);
    ASSERT_TRUE(to_password(r, source).has_value());
  }
  GeneratePasswordRequest digits;
  digits.kind = GeneratorKind::Memorable;
  digits.length = 3;
  digits.separator_code = kSeparatorDigitsAndSymbols;
  EXPECT_EQ(std::get<separator::FunctionKind>(to_word_list_recipe(digits)->separator().kind()),
            separator::FunctionKind::DigitsAndSymbols);
}

TEST(GeneratePasswordTest, PasswordRules) {
  // Absent rules and an unparsable class name are configuration errors. A maximum of 0 parses,
  // gives length min(0, 20) = 0, and is refused later for its length.
  EXPECT_EQ(to_password(rules_request(std::nullopt)).error(), Error::InvalidConfiguration);
  EXPECT_EQ(to_password(rules_request("required: lowercase")).error(), Error::InvalidConfiguration);
  EXPECT_EQ(to_password(rules_request("maxlength: 0")).error(), Error::EmptyLength);
  struct Case {
    const char* rules;
    std::size_t length;
  };
  // Without limits the length is 20. A larger maximum does not raise it, a smaller one lowers it,
  // and a minimum above the result replaces it even when it exceeds the maximum.
  const Case cases[] = {
      {"minlength: 25", 25},
      {"maxlength: 12", 12},
      {"", 20},
      {"maxlength: 40", 20},
      {"minlength: 25; maxlength: 10", 25},
      {"required: upper; required: digit; allowed: lower", 20},
  };
  SeededSource source(103);
  for (const Case& c : cases) {
    const auto r = to_password(rules_request(c.rules), source);
    ASSERT_TRUE(r.has_value()) << c.rules;
    EXPECT_EQ(r->password.size(), c.length) << c.rules;
    for (const char ch : r->password.view()) EXPECT_TRUE(ch >= 0x20 && ch <= 0x7E);
  }
  for (int i = 0; i < 100; ++i) {
    // Digit and hyphen form one required group, so a password with a hyphen and no digit is valid;
    // the check below therefore searches for either.
    const auto r = to_password(rules_request("required: upper; required: digit, [-]; allowed: lower"), source);
    ASSERT_TRUE(r.has_value());
    const std::string_view pw = r->password.view();
    EXPECT_NE(pw.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string_view::npos);
    EXPECT_NE(pw.find_first_of("0123456789-"), std::string_view::npos);
    for (const char ch : pw) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch)) || ch == '-') << pw;
  }
  // The recipe of a rules text: allowed classes and one required set per group.
  const auto recipe = to_char_recipe(rules_request("required: digit, [-]; allowed: [ab]"));
  ASSERT_TRUE(recipe.has_value());
  // Ten digits, the hyphen, a and b make 13 characters. The required set has 11 because the
  // allowed class is not part of it.
  EXPECT_EQ(recipe->allowed().size(), 13u);
  ASSERT_EQ(recipe->required().size(), 1u);
  EXPECT_EQ(recipe->required()[0].size(), 11u);
}

}  // namespace
}  // namespace tev_passwords::api

namespace tev_passwords::api {
namespace {

// Chi-square statistic of `counts` against a uniform spread of their total.
double chi_square(const std::vector<int>& counts) {
  // For counts {8, 12} the expected count is 10, and the statistic is 4/10 + 4/10 = 0.8. The
  // counts must contain at least one draw, since the expected value is a divisor.
  double total = 0;
  for (int c : counts) total += c;
  const double expected = total / static_cast<double>(counts.size());
  double chi = 0;
  for (int c : counts) chi += (c - expected) * (c - expected) / expected;
  return chi;
}

// Generous bound (well beyond the 1e-6 quantile) for `df` degrees of freedom.
double chi_square_bound(std::size_t df) { return static_cast<double>(df) + 8.0 * std::sqrt(2.0 * df) + 10.0; }

TEST(GenerateUniformity, SharedRecipesDrawEveryCharacterOfAClassEquallyOften) {
  // Requiring a digit and a symbol changes how often each class appears, never
  // how the characters of one class share it; the same holds for PIN digits.
  const std::string letters = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRTUVWXYZ";
  const std::string digits = "2346789";
  const std::string symbols = "!@.-_*";
  const std::string pin_digits = "0123456789";
  struct Class {
    const std::string* chars;
    std::vector<int> counts;
  };
  std::vector<Class> classes = {{&letters, std::vector<int>(letters.size())},
                                {&digits, std::vector<int>(digits.size())},
                                {&symbols, std::vector<int>(symbols.size())}};
  // The overload without a source draws from the operating system, so the counts differ from run
  // to run and the bound has to leave room for chance.
  const GeneratePasswordRequest random = random_request(20, true, true);
  for (int i = 0; i < 3000; ++i) {
    auto r = to_password(random);
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->password.size(), 20u);
    for (char c : r->password.view()) {
      bool found = false;
      // The three sets share no character, so a drawn character is counted in one class at most;
      // one found in none fails the test.
      for (auto& cls : classes) {
        const auto at = cls.chars->find(c);
        if (at == std::string::npos) continue;
        ++cls.counts[at];
        found = true;
      }
      ASSERT_TRUE(found) << c;
    }
  }
  // Each class is tested against its own total, so how often digits or symbols appear as a class
  // does not affect the result. A class of n characters has n - 1 degrees of freedom.
  for (const auto& cls : classes)
    EXPECT_LT(chi_square(cls.counts), chi_square_bound(cls.counts.size() - 1)) << *cls.chars;

  std::vector<int> pin_counts(pin_digits.size());
  // 3000 PINs of 12 digits give 36000 draws, or 3600 expected for each digit. With nine degrees of
  // freedom the bound is 9 + 8 * sqrt(18) + 10, about 52.9.
  for (int i = 0; i < 3000; ++i) {
    auto r = to_password(pin_request(12));
    ASSERT_TRUE(r.has_value());
    for (char c : r->password.view()) ++pin_counts[pin_digits.find(c)];
  }
  EXPECT_LT(chi_square(pin_counts), chi_square_bound(pin_counts.size() - 1));
}

TEST(GenerateUniformity, SharedRecipeGivesTheEntropyOfAFreshOne) {
  for (const GeneratePasswordRequest& request : {random_request(20, true, true), random_request(8, false, true),
                                                 random_request(100, true, false), pin_request(6)}) {
    // to_char_recipe builds a new recipe without touching the shared tables, which makes it an
    // independent reference.
    auto fresh = to_char_recipe(request);
    ASSERT_TRUE(fresh.has_value());
    // The second round repeats the same request, so a recipe kept from the first round must give
    // the same figure. The comparison is exact, since both values come from the same calculation.
    for (int i = 0; i < 2; ++i) {
      auto r = to_password(request);
      ASSERT_TRUE(r.has_value());
      EXPECT_EQ(r->entropy, fresh->entropy().value());
    }
  }
}

// The text alone is the same password, drawn the same way, with the same errors.

// to_password_text draws as to_password does: for seeds 1..`seeds`, the same
// password text or the same error.
void expect_text_matches_full_response(const GeneratePasswordRequest& request, std::uint64_t seeds) {
  for (std::uint64_t seed = 1; seed <= seeds; ++seed) {
    // Each path gets its own source with the same seed. Sharing one would start the second path
    // where the first stopped, and the texts would differ.
    SeededSource full_source(seed), text_source(seed);
    const auto full = to_password(request, full_source);
    const auto text = to_password_text(request, text_source);
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes on
    // to its next request.
    ASSERT_EQ(full.has_value(), text.has_value());
    if (!full.has_value()) {
      EXPECT_EQ(full.error(), text.error());
      continue;
    }
    EXPECT_EQ(full->password.view(), text->view());
  }
}

TEST(GeneratePasswordTest, TextAloneMatchesTheFullResponse) {
  GeneratePasswordRequest memorable;
  memorable.kind = GeneratorKind::Memorable;
  memorable.length = 4;
  memorable.capitalize = true;
  memorable.separator_code = kSeparatorDigitsAndSymbols;
  // One request for each generator kind, plus a PIN of length zero to compare the error path.
  for (const GeneratePasswordRequest& request :
       {memorable, random_request(20, true, true), pin_request(6), rules_request("minlength: 12; required: digit;"),
        pin_request(0)}) {
    expect_text_matches_full_response(request, 20);
  }
}

}  // namespace
}  // namespace tev_passwords::api

namespace tev_passwords::api {
namespace {

// Memorable texts are made without tokens: every separator, list, case and
// count (errors included) gives the full response's password and error.
TEST(GeneratePasswordTest, MemorableTextAloneMatchesTheFullResponse) {
  std::vector<GeneratePasswordRequest> requests;
  // Combines 8 separators, 2 capitalization settings, 5 word counts and 3 lists into 240 requests.
  // Zero words covers the error, and one word the case with no gap to separate.
  for (std::uint8_t separator = kSeparatorDigits; separator <= kSeparatorNone; ++separator)
    for (bool capitalize : {false, true})
      for (std::uint32_t words : {0u, 1u, 2u, 5u, 20u})
        for (std::uint8_t list : {kWordListFullWords, kWordListSyllables, kWordListThreeLetters}) {
          GeneratePasswordRequest r;
          r.kind = GeneratorKind::Memorable;
          r.length = words;
          r.capitalize = capitalize;
          r.separator_code = separator;
          r.word_list_type = list;
          requests.push_back(r);
        }
  for (const GeneratePasswordRequest& request : requests) {
    expect_text_matches_full_response(request, 5);
  }
}

}  // namespace
}  // namespace tev_passwords::api
