/*
 * Turns newline-separated text into a WordList and serves the built-in lists. Parsing first
 * collects the distinct lines, then marks those that are merely the title-case form of another
 * line, and finally copies the remaining words and packs them into a single buffer. The built-in
 * side maps a language number to an enumerator, the enumerator to its text, and the text to a
 * parsed list that is kept after its first use.
 */
#include "foundation/tev-passwords/word_lists.h"

#include <algorithm>
#include <unordered_set>

#include "foundation/tev-passwords/text.h"

namespace tev_passwords {

// The views collected here point into `text`, which must stay alive during the call; the returned
// list holds its own copies.
tev::Result<WordList, Error> WordList::new_from_list(std::string_view text) {
  std::vector<std::string_view> lines;
  std::unordered_set<std::string_view> distinct;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // A CR goes only when an LF follows it: "one\r" at the very end of the text keeps its CR.
    if (end < text.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The set rejects repeats while the vector keeps the order of first occurrence. An empty line
    // counts as a word.
    if (distinct.insert(line).second) lines.push_back(line);
    start = next;
  }
  // Only an empty text gets here, since even a lone newline yields one empty line.
  if (lines.empty()) return tev::Err(Error::EmptyLength);
  if (lines.size() >= (std::uint64_t{1} << 32)) return tev::Err(Error::MaxWordsExceeded);
  WordList list;
  std::unordered_set<std::string_view> dropped;
  for (const std::string_view word : lines) {
    const std::string title = internal::title_case(word);
    if (title == word) {
      ++list.title_case_count;
    } else if (distinct.contains(title)) {
      // Stores the view held by `distinct`, which points into `text`; a view of the local `title`
      // would dangle after this iteration.
      dropped.insert(*distinct.find(title));
    }
  }
  list.words.reserve(lines.size() - dropped.size());
  for (const std::string_view word : lines)
    if (!dropped.contains(word)) list.words.emplace_back(word);
  std::size_t total = 0;
  std::size_t longest = 0;
  for (const std::string& word : list.words) {
    total += word.size();
    longest = std::max(longest, word.size());
  }
  if (longest <= kLongestSlotted) {
    // Slots have equal width, a length byte followed by the characters, so word i begins at i *
    // slot_width_. With "one" and "three" the width is 6 and "three" starts at 6. A length must
    // fit in that one byte, which limits kLongestSlotted.
    list.slot_width_ = longest + 1;
    list.packed_.assign(list.words.size() * list.slot_width_, '\0');
    for (std::size_t i = 0; i < list.words.size(); ++i) {
      char* slot = list.packed_.data() + i * list.slot_width_;
      slot[0] = static_cast<char>(list.words[i].size());
      list.words[i].copy(slot + 1, list.words[i].size());
    }
    return list;
  }
  list.packed_.reserve(total);
  list.starts_.reserve(list.words.size() + 1);
  for (const std::string& word : list.words) {
    list.starts_.push_back(list.packed_.size());
    list.packed_ += word;
  }
  // The closing offset gives the last word an end as well: word i spans starts_[i] to starts_[i +
  // 1].
  list.starts_.push_back(list.packed_.size());
  return list;
}

// A number without a list of its own falls back to English.
BuiltInList full_words_for_language(std::uint8_t language) {
  switch (language) {
    case word_lists::kLanguageGerman: return BuiltInList::German;
    case word_lists::kLanguageSpanish: return BuiltInList::Spanish;
    case word_lists::kLanguageFrench: return BuiltInList::French;
    case word_lists::kLanguageItalian: return BuiltInList::Italian;
    case word_lists::kLanguageDutch: return BuiltInList::Dutch;
    case word_lists::kLanguagePortuguese: return BuiltInList::Portuguese;
    default: return BuiltInList::English;
  }
}

std::string_view built_in_list_text(BuiltInList list) {
  switch (list) {
    case BuiltInList::Syllables: return word_lists::SYLLABLES_LIST;
    case BuiltInList::ThreeLetters: return word_lists::THREELETTER_LIST;
    case BuiltInList::English: return word_lists::EN_FULL_WORDS_LIST;
    case BuiltInList::German: return word_lists::DE_FULL_WORDS_LIST;
    case BuiltInList::Spanish: return word_lists::ES_FULL_WORDS_LIST;
    case BuiltInList::French: return word_lists::FR_FULL_WORDS_LIST;
    case BuiltInList::Italian: return word_lists::IT_FULL_WORDS_LIST;
    case BuiltInList::Dutch: return word_lists::NL_FULL_WORDS_LIST;
    case BuiltInList::Portuguese: return word_lists::PT_FULL_WORDS_LIST;
  }
  return word_lists::EN_FULL_WORDS_LIST;
}

namespace {

// Each enumerator gets its own static, parsed on the first call; C++ makes that initialisation
// thread-safe. A failed parse would be kept just the same.
template <BuiltInList L>
const tev::Result<WordList, Error>& build_once() {
  static const tev::Result<WordList, Error> list = WordList::new_from_list(built_in_list_text(L));
  return list;
}

}  // namespace

// Turns the run-time value into a template argument, so only the requested list is parsed.
const tev::Result<WordList, Error>& built_in_word_list(BuiltInList list) {
  switch (list) {
    case BuiltInList::Syllables: return build_once<BuiltInList::Syllables>();
    case BuiltInList::ThreeLetters: return build_once<BuiltInList::ThreeLetters>();
    case BuiltInList::English: return build_once<BuiltInList::English>();
    case BuiltInList::German: return build_once<BuiltInList::German>();
    case BuiltInList::Spanish: return build_once<BuiltInList::Spanish>();
    case BuiltInList::French: return build_once<BuiltInList::French>();
    case BuiltInList::Italian: return build_once<BuiltInList::Italian>();
    case BuiltInList::Dutch: return build_once<BuiltInList::Dutch>();
    case BuiltInList::Portuguese: return build_once<BuiltInList::Portuguese>();
  }
  return build_once<BuiltInList::English>();
}

}  // namespace tev_passwords
