/*
 * Checks the built-in word lists and the parser behind them. The built-in texts are split by hand
 * and compared with the parsed lists, so the expected sizes don't rest on the parser alone. Small
 * literal texts then cover line endings, repeats and title-case forms, and the last test compares
 * packed words with the plain ones.
 */
#include "foundation/tev-passwords/word_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace tev_passwords {
namespace {

TEST(WordListsTest, BuiltInListsHaveTheirSizesAndAlphabet) {
  struct Case {
    BuiltInList list;
    std::size_t size;
    std::size_t min_letters;
    std::size_t max_letters;
  };
  const Case cases[] = {
      {BuiltInList::Syllables, 10065, 2, 4}, {BuiltInList::ThreeLetters, 9675, 3, 3},
      {BuiltInList::English, 18237, 3, 8},   {BuiltInList::German, 18594, 3, 8},
      {BuiltInList::Spanish, 20166, 3, 8},   {BuiltInList::French, 19149, 3, 8},
      {BuiltInList::Italian, 19365, 3, 8},   {BuiltInList::Dutch, 19505, 3, 8},
      {BuiltInList::Portuguese, 18845, 3, 8},
  };
  for (const Case& c : cases) {
    const std::string_view text = built_in_list_text(c.list);
    ASSERT_FALSE(text.empty());
    // The splitting loop below needs a newline after each word, the last one included, because it
    // resumes at end + 1.
    EXPECT_EQ(text.back(), '\n');
    std::set<std::string_view> seen;
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find('\n', start);
      const std::string_view word = text.substr(start, end - start);
      start = end + 1;
      EXPECT_TRUE(word.size() >= c.min_letters && word.size() <= c.max_letters) << word;
      // With only a to z allowed, the byte length tested above equals the number of letters.
      EXPECT_TRUE(std::all_of(word.begin(), word.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; })) << word;
      EXPECT_TRUE(seen.insert(word).second) << "repeated " << word;
    }
    EXPECT_EQ(seen.size(), c.size);
    const auto& built = built_in_word_list(c.list);
    ASSERT_TRUE(built.has_value());
    // Equal sizes show that the parser dropped nothing: the text has no repeats and no title-case
    // forms of other words.
    EXPECT_EQ(built->words.size(), c.size);
    EXPECT_EQ(built->title_case_count, 0u);
  }
}

TEST(WordListsTest, LanguageIndexSelectsFullWordList) {
  EXPECT_EQ(full_words_for_language(7), BuiltInList::German);
  EXPECT_EQ(full_words_for_language(11), BuiltInList::Spanish);
  EXPECT_EQ(full_words_for_language(15), BuiltInList::French);
  EXPECT_EQ(full_words_for_language(22), BuiltInList::Italian);
  EXPECT_EQ(full_words_for_language(27), BuiltInList::Dutch);
  EXPECT_EQ(full_words_for_language(30), BuiltInList::Portuguese);
  // Neighbours of the mapped numbers and both ends of the byte range must fall back to English.
  for (const std::uint8_t other : {0, 1, 8, 9, 31, 255}) EXPECT_EQ(full_words_for_language(other), BuiltInList::English);
}

TEST(WordListTest, ReadsLines) {
  struct Case {
    std::string_view text;
    std::set<std::string> words;
    // Counts the lines already in title case, including those then dropped in favour of another
    // spelling. "Big Apple" is the title case of "big-apple", so it is dropped yet counted once.
    std::uint32_t title_case_count;
  };
  const Case cases[] = {
      {"one\ntwo\n", {"one", "two"}, 0},
      {"one\r\ntwo", {"one", "two"}, 0},          // CR before LF dropped; no final LF needed
      {"one\none\ntwo\n", {"one", "two"}, 0},     // repeats collapse
      {"apple\nApple\n", {"apple"}, 1},           // "Apple" is the title case of "apple"
      {"Big Apple\nbig-apple\n", {"big-apple"}, 1},
      {"camelCase\nCamel Case\n", {"camelCase"}, 1},
      {"a\rb\n", {"a\rb"}, 0},                   // a CR elsewhere stays
  };
  for (const Case& c : cases) {
    const auto list = WordList::new_from_list(c.text);
    ASSERT_TRUE(list.has_value()) << c.text;
    // Comparing as sets leaves the order of the words out of this check.
    EXPECT_EQ(std::set<std::string>(list->words.begin(), list->words.end()), c.words) << c.text;
    EXPECT_EQ(list->title_case_count, c.title_case_count) << c.text;
  }
  EXPECT_EQ(WordList::new_from_list("").error(), Error::EmptyLength);
}

// Drawing reads the packed copy: it gives every word at its own index.
TEST(WordListsTest, PackedWordsMatchTheList) {
  // Short words sit in slots; a list with a long word keeps offsets.
  const std::string long_words = "short\n" + std::string(40, 'q') + "\nmid\n\n";
  // In the first text "Two" is dropped as the title case of "two", so "x" moves from line index 5
  // to word index 4, and the empty line must survive as an empty word. The long text packs to
  // offsets 0, 5, 45, 48 and a closing 48.
  for (const std::string_view text : {std::string_view("one\ntwo\n\nthree\nTwo\nx"), built_in_list_text(BuiltInList::German),
                                      std::string_view(long_words)}) {
    const auto list = WordList::new_from_list(text);
    ASSERT_TRUE(list.has_value());
    for (std::size_t i = 0; i < list->words.size(); ++i) ASSERT_EQ(list->word(i), list->words[i]) << i;
  }
}

}  // namespace
}  // namespace tev_passwords
