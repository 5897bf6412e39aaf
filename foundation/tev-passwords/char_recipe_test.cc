/*
 * Tests the recipe builder, the password count and entropy, and generation with seeded, scripted
 * and failing random sources. Counts are compared with a full enumeration of small cases, and
 * uniformity is judged by a chi-square statistic, which is itself shown to reject a skewed sample.
 * Most tests start from the builder() helper and chain calls up to build(). Cases the builder
 * would refuse or tidy up call the BuiltCharRecipe constructor or count_possible_passwords
 * directly.
 */
#include "foundation/tev-passwords/char_recipe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "foundation/tev-passwords/common_passwords.h"
#include "foundation/tev-passwords/testing/test_sources.h"

namespace tev_passwords {
namespace {

using password::TokenKind;
using testing::FailingSource;
using testing::ScriptedSource;
using testing::SeededSource;

CharRecipeBuilder builder(std::uint64_t length) {
  auto b = CharRecipeBuilder::create(length);
  EXPECT_TRUE(b.has_value());
  return std::move(b).value();
}

// Counts by enumerating every password (small cases only).
std::uint64_t brute_force_count(const std::u32string& alphabet, const std::vector<std::u32string>& required,
                                std::uint64_t length) {
  // Each number below alphabet.size()^length stands for one password, its digits in base
  // alphabet.size() being character indexes, lowest first. For "abc" and length 2, n = 5 gives 5 %
  // 3 = 2 and then 1, which is "cb".
  std::uint64_t total = 1;
  for (std::uint64_t i = 0; i < length; ++i) total *= alphabet.size();
  std::uint64_t good = 0;
  for (std::uint64_t n = 0; n < total; ++n) {
    std::set<char32_t> used;
    std::uint64_t v = n;
    for (std::uint64_t i = 0; i < length; ++i, v /= alphabet.size()) used.insert(alphabet[v % alphabet.size()]);
    bool ok = true;
    // An empty required set never scores a hit, so it brings the count to 0, while having no sets
    // at all accepts every password.
    for (const auto& set : required) {
      bool hit = false;
      for (const char32_t c : set) hit = hit || used.contains(c);
      ok = ok && hit;
    }
    good += ok ? 1 : 0;
  }
  return good;
}

TEST(CharRecipeBuilderTest, ZeroLengthIsRefused) {
  const auto b = CharRecipeBuilder::create(0);
  ASSERT_FALSE(b.has_value());
  EXPECT_EQ(b.error(), Error::EmptyLength);
}

TEST(CharRecipeBuilderTest, BuildMakesRequiredSetsDisjointSmallestFirst) {
  const BuiltCharRecipe recipe = builder(6)
                                     .allow(std::string_view("xyz"))
                                     .require(std::string_view("abcd"))
                                     .require(std::string_view("bc"))
                                     .require(std::string_view("q"))
                                     .require(std::string_view("z"))
                                     .exclude("q")
                                     .build();
  // "q" is excluded, so its set is empty and dropped; "z" (1) comes before
  // "bc" (2) and "abcd" (4), which keeps only "ad".
  ASSERT_EQ(recipe.required().size(), 3u);
  EXPECT_EQ(recipe.required()[0], U"z");
  EXPECT_EQ(recipe.required()[1], U"bc");
  EXPECT_EQ(recipe.required()[2], U"ad");
  const std::u32string& allowed = recipe.allowed();
  EXPECT_EQ(std::set<char32_t>(allowed.begin(), allowed.end()), (std::set<char32_t>{'x', 'y', 'z', 'a', 'b', 'c', 'd'}));
  // The comparison as sets would hide repeats, so the size is checked too: "z" is both allowed and
  // required but must appear once.
  EXPECT_EQ(allowed.size(), 7u);
}

TEST(CharRecipeBuilderTest, ExcludedCharacterIsNeverDrawn) {
  const BuiltCharRecipe recipe = builder(16).allow(std::string_view("abc")).exclude("b").build();
  SeededSource source(11);
  // 200 passwords of 16 characters make 3200 accepted characters, far too many for an evenly drawn
  // "b" to stay unseen.
  for (int i = 0; i < 200; ++i) {
    const auto p = recipe.generate(source);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->text().view().find('b'), std::string_view::npos);
  }
}

TEST(CharRecipeGenerateTest, NonAsciiCharactersAreWholeTokens) {
  const BuiltCharRecipe recipe = builder(10).allow(std::string_view("\u00e4\u00f6\u20ac\U0001F511")).build();
  SeededSource source(12);
  const auto p = recipe.generate(source);
  ASSERT_TRUE(p.has_value());
  // These characters take two, two, three and four bytes in UTF-8, so ten tokens show that the
  // text is split by character and not by byte. The entropy is 10 x log2(4) = 20 bits.
  ASSERT_EQ(p->tokens.size(), 10u);
  const std::set<std::string> allowed = {"\u00e4", "\u00f6", "\u20ac", "\U0001F511"};
  for (const auto& token : p->tokens) EXPECT_TRUE(allowed.contains(std::string(token.text.view())));
  EXPECT_FLOAT_EQ(p->entropy, 20.0f);
}

TEST(CharRecipeEntropyTest, FiguresOfSmallRecipes) {
  // 4 characters, length 3: 6 bits; one required set of two of them:
  // 4^3 - 2^3 = 56 passwords.
  const BuiltCharRecipe plain = builder(3).allow(std::string_view("abcd")).build();
  EXPECT_FLOAT_EQ(plain.entropy().value(), 6.0f);
  const BuiltCharRecipe one_set = builder(3).allow(std::string_view("abcd")).require(std::string_view("ab")).build();
  EXPECT_EQ(count_possible_passwords(one_set.allowed(), one_set.required(), 3).value(), BigUint(56));
  EXPECT_FLOAT_EQ(one_set.entropy().value(), static_cast<float>(std::log2(56.0)));
  // Four digits, all required: 4 x log2(10).
  const BuiltCharRecipe pin = builder(4).require(std::string_view("0123456789")).build();
  EXPECT_NEAR(pin.entropy().value(), 13.29f, 0.005f);
  // Each allowed character is in the one required set, so no draw can miss it.
  EXPECT_FLOAT_EQ(pin.success_probability().value(), 1.0f);
}

TEST(CharRecipeEntropyTest, CountMatchesEnumeration) {
  struct Case {
    std::u32string allowed;
    std::vector<std::u32string> required;
    std::uint64_t length;
  };
  // The first case works out as 6^4 - 4^4 - 5^4 + 3^4 = 1296 - 256 - 625 + 81 = 496. The identical
  // sets give 3^2 - 2^2 - 2^2 + 2^2 = 5, since avoiding both is the same as avoiding one. The
  // builder would merge or drop several of these sets, which is why they are passed straight to
  // the counting function.
  const Case cases[] = {
      {U"abcdef", {U"ab", U"c"}, 4},
      {U"abcdef", {U"a", U"b", U"c", U"d"}, 5},
      {U"abc", {U"ab", U"bc"}, 3},        // overlapping sets
      {U"abc", {U"a", U"a"}, 2},          // identical sets
      {U"abcd", {U"", U"a"}, 3},          // an empty set cannot be met
      {U"ab", {U"a", U"b", U"c"}, 2},     // a required character outside the allowed ones
  };
  for (const Case& c : cases) {
    // count_possible_passwords adds the required characters to its alphabet, so the enumeration
    // has to use the same union.
    std::set<char32_t> all(c.allowed.begin(), c.allowed.end());
    for (const auto& s : c.required) all.insert(s.begin(), s.end());
    const std::uint64_t expected = brute_force_count(std::u32string(all.begin(), all.end()), c.required, c.length);
    const auto count = count_possible_passwords(c.allowed, c.required, c.length);
    ASSERT_TRUE(count.has_value());
    EXPECT_EQ(count.value(), BigUint(expected)) << expected;
  }
  // Eight single-character sets over those eight characters: the passwords
  // are the surjections, 8! for length 8 and 8! x S(9, 8) = 8! x 36 for 9.
  const std::vector<std::u32string> singles = {U"a", U"b", U"c", U"d", U"e", U"f", U"g", U"h"};
  EXPECT_EQ(count_possible_passwords(U"", singles, 8).value(), BigUint(40320));
  EXPECT_EQ(count_possible_passwords(U"", singles, 9).value(), BigUint(40320 * 36));
}

TEST(CharRecipeEntropyTest, HugeCountsGiveTheirBitLength) {
  // 95^200 - 85^200 is above 2^1024: the entropy is its number of bits.
  const BuiltCharRecipe recipe =
      builder(200).allow(std::string_view(" !\"#$%&'()*+,-./:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"))
          .require(std::string_view("0123456789"))
          .build();
  // The text allows the 85 printable ASCII characters that are not digits; build() adds the ten
  // required digits.
  ASSERT_EQ(recipe.allowed().size(), 95u);
  BigUint expected = BigUint::pow(95, 200);
  expected -= BigUint::pow(85, 200);
  EXPECT_GT(expected.bit_length(), 1024u);
  // The exact logarithm is about 1313.97, so the count has 1314 bits.
  EXPECT_EQ(recipe.entropy().value(), static_cast<float>(expected.bit_length()));
}

TEST(CharRecipeEntropyTest, UnmeetableSetsHaveMinusInfinityAndAreRefused) {
  const BuiltCharRecipe recipe =
      builder(2).require(std::string_view("a")).require(std::string_view("b")).require(std::string_view("c")).build();
  // Two positions cannot hold three different characters, and the terms cancel: 3^2 - 3 x 2^2 + 3
  // x 1^2 - 0 = 0.
  EXPECT_TRUE(count_possible_passwords(recipe.allowed(), recipe.required(), 2)->is_zero());
  EXPECT_EQ(recipe.entropy().value(), -std::numeric_limits<float>::infinity());
  SeededSource source(1);
  EXPECT_EQ(recipe.generate(source).error(), Error::UnacceptableFailRate);
}

TEST(CharRecipeGenerateTest, ErrorKindsOfEdgeRecipes) {
  struct Case {
    const char* name;
    BuiltCharRecipe recipe;
    Error expected;
  };
  // Nine different characters stay nine sets after build(), one above the limit.
  CharRecipeBuilder nine = builder(20);
  for (const char* set : {"a", "b", "c", "d", "e", "f", "g", "h", "i"}) nine.require(std::string_view(set));
  // The limit applies to the sets left after building: "c" comes first, one "ab" is kept, and the
  // other seven lose all their characters and are dropped.
  CharRecipeBuilder shrinking = builder(20);  // nine sets that shrink to two
  for (int i = 0; i < 8; ++i) shrinking.require(std::string_view("ab"));
  shrinking.require(std::string_view("c"));
  // One allowed character fails in the draw itself, because u32_n gives no value for a bound of 1.
  // The white space recipe passes all checks and has no sets to miss, so its 200 attempts can only
  // be rejected as common. In the rare case 27^2 - 26^2 = 53 of 729 draws hold a "0", about 7.3%
  // and below the required 9.84%. The empty length needs the constructor, since create() refuses
  // 0.
  const Case cases[] = {
      {"nine sets", nine.build(), Error::MaxRequiredSetsExceeded},
      {"one character", builder(8).allow(std::string_view("x")).build(), Error::RandomFailed},
      {"white space only", builder(8).allow(std::string_view(" \t\u00a0")).build(), Error::FailedToGenerate},
      {"nothing allowed", builder(8).build(), Error::NoAllowedCharacters},
      {"all excluded", builder(8).allow(std::string_view("ab")).exclude("ab").build(), Error::NoAllowedCharacters},
      {"too rare", builder(2).allow(std::string_view("abcdefghijklmnopqrstuvwxyz")).require(std::string_view("0")).build(),
       Error::UnacceptableFailRate},
      {"too long", builder(kMaxPasswordLength + 1).allow(std::string_view("ab")).build(), Error::Entropy},
      {"empty length", BuiltCharRecipe(U"ab", {}, 0, TokenKind::Text), Error::EmptyLength},
  };
  for (const Case& c : cases) {
    SeededSource source(3);
    const auto p = c.recipe.generate(source);
    ASSERT_FALSE(p.has_value()) << c.name;
    EXPECT_EQ(p.error(), c.expected) << c.name;
  }
  EXPECT_TRUE(shrinking.build().generate().has_value());
  EXPECT_EQ(shrinking.build().required().size(), 2u);
  // The error is stored when the recipe is made, so entropy() reports it without any attempt to
  // generate.
  EXPECT_EQ(nine.build().entropy().error(), Error::MaxRequiredSetsExceeded);
  std::vector<std::u32string> nine_sets(9, U"a");
  EXPECT_EQ(count_possible_passwords(U"ab", nine_sets, 4).error(), Error::MaxRequiredSetsExceeded);
}

TEST(CharRecipeGenerateTest, FailingSourceGivesRandomFailed) {
  // A failed draw ends generation at once with its own error and is not counted as a rejected
  // attempt, which would lead to FailedToGenerate.
  FailingSource source;
  EXPECT_EQ(builder(8).allow(std::string_view("abc")).build().generate(source).error(), Error::RandomFailed);
}

TEST(CharRecipeGenerateTest, PasswordsMeetEverySetAndAreNotCommon) {
  const BuiltCharRecipe pin = builder(4).require(std::string_view("0123456789")).build();
  // The separator kind differs from the builder's default of Text, so finding it on a token proves
  // that it was passed on.
  const BuiltCharRecipe mixed = builder(6)
                                    .allow(std::string_view("abcdefgh"))
                                    .require(std::string_view("XY"))
                                    .require(std::string_view("12"))
                                    .token_kind(TokenKind::Separator)
                                    .build();
  SeededSource source(5);
  for (int i = 0; i < 3000; ++i) {
    const auto p = pin.generate(source);
    ASSERT_TRUE(p.has_value());
    ASSERT_EQ(p->tokens.size(), 4u);
    EXPECT_FALSE(is_common(p->text().view())) << p->text().view();
    const auto m = mixed.generate(source);
    ASSERT_TRUE(m.has_value());
    // The view t points into this text, so the text must outlive the checks below.
    const tev::SecretString text = m->text();
    const std::string_view t = text.view();
    EXPECT_NE(t.find_first_of("XY"), std::string_view::npos) << t;
    EXPECT_NE(t.find_first_of("12"), std::string_view::npos) << t;
    EXPECT_EQ(m->tokens.front().kind, TokenKind::Separator);
    EXPECT_FLOAT_EQ(m->entropy, mixed.entropy().value());
  }
}

// Chi-square statistic of observed counts against equal expected counts.
double chi_square(const std::map<std::string, int>& counts, int bins, int draws) {
  // For 160000 draws in 26 bins about 6153.8 are expected in each. The map holds only keys that
  // were seen, so the loop cannot account for empty bins.
  const double expected = static_cast<double>(draws) / bins;
  double stat = 0;
  for (const auto& [key, n] : counts) stat += (n - expected) * (n - expected) / expected;
  // An unseen bin contributes (0 - expected)^2 / expected, which is just expected.
  stat += (bins - static_cast<int>(counts.size())) * expected;  // bins never seen
  return stat;
}

TEST(CharRecipeUniformityTest, CharactersAreUniform) {
  const BuiltCharRecipe recipe = builder(8).allow(std::string_view("abcdefghijklmnopqrstuvwxyz")).build();
  SeededSource source(20261221);
  std::map<std::string, int> counts;
  // With 8 characters each this gives 160000 draws, which are counted together whatever their
  // position.
  const int passwords = 20000;
  for (int i = 0; i < passwords; ++i) {
    const auto p = recipe.generate(source);
    ASSERT_TRUE(p.has_value());
    for (const auto& token : p->tokens) ++counts[std::string(token.text.view())];
  }
  // 25 degrees of freedom: the 0.1% critical value is 52.62.
  EXPECT_LT(chi_square(counts, 26, passwords * 8), 52.62);
}

TEST(CharRecipeUniformityTest, AcceptedPasswordsAreUniform) {
  // Length 2 over "abc" with "a" required: aa, ab, ac, ba, ca, each equally likely.
  const BuiltCharRecipe recipe = builder(2).allow(std::string_view("abc")).require(std::string_view("a")).build();
  SeededSource source(77);
  std::map<std::string, int> counts;
  const int draws = 50000;
  for (int i = 0; i < draws; ++i) ++counts[std::string(recipe.generate(source)->text().view())];
  EXPECT_EQ(counts.size(), 5u);
  // 4 degrees of freedom: the 0.1% critical value is 18.47.
  EXPECT_LT(chi_square(counts, 5, draws), 18.47);
}

TEST(CharRecipeUniformityTest, BiasedDrawsAreDetected) {
  // The same statistic rejects a source that never draws one character.
  std::map<std::string, int> counts;
  // 25 letters at 6400 make up the same 160000 draws, with "z" missing. The seen letters add about
  // 246 and the empty bin about 6154, so the statistic is near 6400, far above the limit.
  for (int i = 0; i < 25; ++i) counts[std::string(1, static_cast<char>('a' + i))] = 6400;
  EXPECT_GT(chi_square(counts, 26, 160000), 52.62);
}

TEST(DrawReaderTest, MaskedRejection) {
  // Masked with 7, the values 7 and 6 are drawn again; 5 is taken.
  ScriptedSource source({7, 6, 5});
  random::DrawReader reader(source);
  // A bound of 6 allows the results 0 to 5. Drawing again, instead of taking a remainder, keeps
  // them equally likely: 6 and 7 would otherwise fold onto 0 and 1.
  EXPECT_EQ(reader.u32_n(6), std::optional<std::uint32_t>(5));
  SeededSource seeded(9);
  random::DrawReader bounds(seeded);
  // Bounds 0 and 1 leave nothing to choose and give no value, which is why a recipe with a single
  // character ends in RandomFailed.
  EXPECT_FALSE(bounds.u32_n(0).has_value());
  EXPECT_FALSE(bounds.u32_n(1).has_value());
  for (int i = 0; i < 1000; ++i) {
    // For the bound 2 the results are 0 and 1; the largest 32-bit bound must itself never be
    // returned.
    EXPECT_LE(bounds.u32_n(2).value(), 1u);
    EXPECT_NE(bounds.u32_n(0xFFFFFFFFu).value(), 0xFFFFFFFFu);
  }
}

TEST(CharRecipeGenerateTest, OneRecipeServesManyThreads) {
  const BuiltCharRecipe recipe =
      builder(12).allow(std::string_view("abcdefghijklmnop")).require(std::string_view("0123456789")).build();
  // Four threads add to this counter, so it is atomic; the recipe is shared by reference and only
  // read.
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        const auto p = recipe.generate();
        // Failures are not asserted inside the threads; a missing or wrong password just leaves
        // the total short of 4 x 200 = 800.
        if (p && p->text().view().find_first_of("0123456789") != std::string_view::npos) ++good;
      }
    });
  // All threads must be joined before the total is read and before the recipe they refer to goes
  // out of scope.
  for (auto& t : threads) t.join();
  EXPECT_EQ(good.load(), 800);
}

}  // namespace
}  // namespace tev_passwords
