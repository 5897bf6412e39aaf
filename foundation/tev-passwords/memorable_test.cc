/*
 * Exercises word recipes with seeded sources, checking token layout, separator alphabets,
 * capitalization, reported entropy and the errors of edge cases. Most tests draw repeatedly and
 * check each password, because a single draw would say little about a random generator. Two tests
 * use small custom lists, where title-case pairs and word frequencies are easy to work out. The
 * last test calls the upper-casing helper directly, without a recipe.
 */
#include "foundation/tev-passwords/memorable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "foundation/tev-passwords/common_passwords.h"
#include "foundation/tev-passwords/testing/test_sources.h"
#include "foundation/tev-passwords/text.h"

namespace tev_passwords {
namespace {

using password::TokenKind;
using separator::FunctionKind;
using separator::Separator;
using testing::FailingSource;
using testing::SeededSource;

const WordList& english() { return built_in_word_list(BuiltInList::English).value(); }

bool in_english(std::string_view word) {
  // Built on the first call only, as a sorted set, since the tests look up many words.
  static const std::set<std::string> words(english().words.begin(), english().words.end());
  return words.contains(std::string(word));
}

bool is_lower(std::string_view s) {
  // The empty check matters: all_of is true for an empty range, so an empty word would otherwise
  // pass.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

TEST(MemorableTest, ThreeWordsWithHyphens) {
  const WordListRecipe recipe(Separator::fixed("-"), english(), 3, Capitalization::None);
  SeededSource source(1);
  for (int i = 0; i < 100; ++i) {
    const auto p = recipe.generate(source);
    ASSERT_TRUE(p.has_value());
    // Three words and the two hyphens between them, with words at even positions.
    ASSERT_EQ(p->tokens.size(), 5u);
    for (std::size_t t = 0; t < 5; ++t) {
      if (t % 2 == 0) {
        EXPECT_EQ(p->tokens[t].kind, TokenKind::Text);
        EXPECT_TRUE(is_lower(p->tokens[t].text.view()) && in_english(p->tokens[t].text.view()));
      } else {
        EXPECT_EQ(p->tokens[t].kind, TokenKind::Separator);
        EXPECT_EQ(p->tokens[t].text.view(), "-");
      }
    }
    EXPECT_NEAR(p->entropy, 42.46f, 0.005f);
    EXPECT_FLOAT_EQ(p->entropy, static_cast<float>(3 * std::log2(18237.0)));
  }
  // The rating made without drawing must agree with the entropy reported on each drawn password.
  EXPECT_FLOAT_EQ(recipe.entropy().value(), 3 * std::log2(18237.0f));
}

TEST(MemorableTest, RandomWordCapitalization) {
  const WordListRecipe recipe(Separator::fixed(" "), english(), 3, Capitalization::RandomWord);
  SeededSource source(2);
  std::set<std::size_t> positions;
  for (int i = 0; i < 60; ++i) {
    const auto p = recipe.generate(source);
    ASSERT_TRUE(p.has_value());
    int upper = 0;
    // Steps over the separators at odd positions, so t takes the values 0, 2 and 4.
    for (std::size_t t = 0; t < p->tokens.size(); t += 2) {
      const std::string_view w = p->tokens[t].text.view();
      if (std::all_of(w.begin(), w.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
        ++upper;
        positions.insert(t);
      } else {
        EXPECT_TRUE(is_lower(w));
      }
    }
    EXPECT_EQ(upper, 1);
    // The choice among three words adds log2(3), about 1.585 bits.
    EXPECT_NEAR(p->entropy, 42.46f + 1.585f, 0.01f);
  }
  // With a uniform choice, the chance that some position is never picked in 60 rounds is about 3 *
  // (2/3)^60, below one in a billion.
  EXPECT_EQ(positions.size(), 3u);  // every word gets its turn
}

TEST(MemorableTest, TitleCaseWordsGainNoCapitalizationEntropy) {
  const WordList list = WordList::new_from_list("apple\nApple\npear\nplum\n").value();
  const WordListRecipe recipe(Separator::fixed(""), list, 3, Capitalization::RandomWord);
  // The four lines count as three words, and the title-case entry removes the bonus for position:
  // the result is about 4.75 bits, where the bonus would make it about 6.34.
  EXPECT_FLOAT_EQ(recipe.entropy().value(), 3 * std::log2(3.0f));
}

TEST(MemorableTest, DigitSeparators) {
  const WordListRecipe four(Separator::function(FunctionKind::Digits), english(), 4, Capitalization::None);
  const WordListRecipe five(Separator::function(FunctionKind::Digits), english(), 5, Capitalization::None);
  SeededSource source(3);
  for (int i = 0; i < 300; ++i) {
    const auto p = four.generate(source);
    ASSERT_TRUE(p.has_value());
    ASSERT_EQ(p->tokens.size(), 7u);
    // Four words leave three separators, at positions 1, 3 and 5; each is one of seven digits,
    // hence the 3 * log2(7) = 8.42 bits below.
    for (std::size_t t = 1; t < 7; t += 2) {
      EXPECT_EQ(p->tokens[t].kind, TokenKind::Separator);
      ASSERT_EQ(p->tokens[t].text.size(), 1u);
      EXPECT_NE(std::string_view("2346789").find(p->tokens[t].text.view()[0]), std::string_view::npos);
    }
    EXPECT_NEAR(p->entropy, 4 * std::log2(18237.0f) + 8.42f, 0.01f);
    // Five words give four digits, long enough to form an entry of the common lists, which three
    // digits are not. Joined in order, they must not match one.
    const auto q = five.generate(source);
    ASSERT_TRUE(q.has_value());
    std::string digits;
    for (std::size_t t = 1; t < q->tokens.size(); t += 2) digits += q->tokens[t].text.view();
    ASSERT_EQ(digits.size(), 4u);
    EXPECT_FALSE(is_common(digits)) << digits;
  }
}

TEST(MemorableTest, DigitAndSymbolSeparators) {
  const WordListRecipe three(Separator::function(FunctionKind::DigitsAndSymbols), english(), 3, Capitalization::None);
  SeededSource source(4);
  for (int i = 0; i < 100; ++i) {
    const auto p = three.generate(source);
    ASSERT_TRUE(p.has_value());
    const std::string a(p->tokens[1].text.view());
    const std::string b(p->tokens[3].text.view());
    const auto digit = [](const std::string& s) { return s.size() == 1 && s[0] >= '0' && s[0] <= '9'; };
    const auto symbol = [](const std::string& s) { return s.size() == 1 && std::string_view("!@.-_*").find(s[0]) != std::string_view::npos; };
    // With only two separators and both sets required, there must be exactly one of each, in
    // either order: 2 * 6 * 10 gives the same 120 as the count below.
    EXPECT_TRUE((digit(a) && symbol(b)) || (symbol(a) && digit(b))) << a << b;
    // 16^2 - 6^2 - 10^2 = 120 separator pairs.
    EXPECT_NEAR(p->entropy, 3 * std::log2(18237.0f) + std::log2(120.0f), 0.01f);
  }
  // Two words have a single separator, which can't be both a digit and a symbol, so drawing and
  // rating must refuse with the same error.
  const WordListRecipe two(Separator::function(FunctionKind::DigitsAndSymbols), english(), 2, Capitalization::None);
  EXPECT_EQ(two.generate(source).error(), Error::UnacceptableFailRate);
  EXPECT_EQ(two.entropy().error(), Error::UnacceptableFailRate);
}

TEST(MemorableTest, EdgeRecipes) {
  SeededSource source(5);
  const WordListRecipe joined(Separator::fixed(""), english(), 3, Capitalization::None);
  const auto p = joined.generate(source);
  ASSERT_TRUE(p.has_value());
  // An empty separator leaves no tokens behind, so only the three words remain.
  EXPECT_EQ(p->tokens.size(), 3u);
  EXPECT_TRUE(is_lower(p->text().view()));

  struct Case {
    const char* name;
    WordListRecipe recipe;
    Error expected;
  };
  // One word needs zero separators: a function kind refuses that as an empty length, while a fixed
  // text accepts it, as the end of this test shows. In the capitalized case the word itself is
  // drawn, and the error comes from choosing among a single word.
  const Case cases[] = {
      {"no words", WordListRecipe(Separator::fixed("-"), english(), 0, Capitalization::None), Error::EmptyLength},
      {"one word, function separator", WordListRecipe(Separator::function(FunctionKind::Digits), english(), 1, Capitalization::None),
       Error::EmptyLength},
      {"one word capitalized", WordListRecipe(Separator::fixed("-"), english(), 1, Capitalization::RandomWord), Error::RandomFailed},
      {"too many words", WordListRecipe(Separator::fixed("-"), english(), kMaxPasswordLength + 1, Capitalization::None),
       Error::Entropy},
  };
  for (const Case& c : cases) EXPECT_EQ(c.recipe.generate(source).error(), c.expected) << c.name;
  FailingSource failing;
  // The fixed separator draws nothing, so the failure is met at the first word and must come back
  // as an error, not as a partial password.
  EXPECT_EQ(joined.generate(failing).error(), Error::RandomFailed);
  const WordListRecipe one(Separator::fixed("-"), english(), 1, Capitalization::None);
  EXPECT_EQ(one.generate(source)->tokens.size(), 1u);
}

TEST(MemorableTest, WordsAreUniform) {
  const WordList list = WordList::new_from_list("ant\nbee\ncat\ndog\nelk\nfox\ngnu\n").value();
  const WordListRecipe recipe(Separator::fixed("-"), list, 4, Capitalization::None);
  SeededSource source(6);
  std::map<std::string, int> counts;
  // 10000 passwords of four words give 40000 draws, about 5714 expected for each of the seven
  // words.
  for (int i = 0; i < 10000; ++i) {
    const auto p = recipe.generate(source);
    ASSERT_TRUE(p.has_value());
    for (const auto& token : p->tokens)
      if (token.kind == TokenKind::Text) ++counts[std::string(token.text.view())];
  }
  double stat = 0;
  for (const auto& [word, n] : counts) stat += (n - 40000.0 / 7) * (n - 40000.0 / 7) / (40000.0 / 7);
  // A word that never came up has no entry and adds nothing to the sum above, so the number of
  // entries must be checked as well.
  EXPECT_EQ(counts.size(), 7u);
  EXPECT_LT(stat, 22.46);  // 6 degrees of freedom, 0.1%
}

// The capitalised word: ASCII and other scripts alike, by the root locale.
TEST(CapitalizedWord, UpperCasesByTheRootLocale) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc", "ABC"},       {"MiXeD-09_z", "MIXED-09_Z"}, {"", ""},
      {"stra\xc3\x9f" "e", "STRASSE"}, {"\xc3\xa7" "a", "\xc3\x87" "A"}, {"istanbul", "ISTANBUL"},
  };
  for (const auto& [word, upper] : cases) EXPECT_EQ(internal::to_upper(word).view(), upper) << word;
}

}  // namespace
}  // namespace tev_passwords
