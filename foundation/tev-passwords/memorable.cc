/*
 * Builds passwords from randomly drawn words, and rates them without drawing. A recipe first makes
 * its separators, one fewer than its words, then draws all word positions, then the word to put in
 * upper case. generate() and generate_text() must keep this order of draws and checks in step,
 * since they promise the same result from the same source. Separators of a function kind come from
 * character recipes that are kept in one process-wide cache, which both drawing and rating use.
 * Total entropy is the words' share plus the separators' share.
 */
#include "foundation/tev-passwords/memorable.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/tev-base/secret.h"
#include "foundation/tev-passwords/recipe_cache.h"
#include "foundation/tev-passwords/text.h"

namespace tev_passwords::separator {

using password::Token;
using password::TokenKind;

tev::Result<BuiltCharRecipe, Error> function_recipe(FunctionKind kind, std::uint64_t count) {
  TEV_ASSIGN_OR_RETURN(CharRecipeBuilder builder, CharRecipeBuilder::create(count));
  builder.token_kind(TokenKind::Separator);
  switch (kind) {
    case FunctionKind::Digits:
      // The exclusion removes 0, 1 and 5 from the ten digits and leaves seven, so three separators
      // carry 3 * log2(7), about 8.42 bits.
      builder.allow(std::string_view("0123456789")).exclude("0O1Il5S");
      break;
    case FunctionKind::DigitsAndSymbols:
      // Both sets are required over the whole run, not for each separator, so a run of one can't
      // satisfy them and is refused.
      builder.require(std::string_view("!@.-_*")).require(std::string_view("0123456789"));
      break;
  }
  return builder.build();
}

namespace {

// Counts 0 to kMaxPasswordLength each have a place, hence the one more.
constexpr std::size_t kCachedCounts = kMaxPasswordLength + 1;
constinit tev_passwords::internal::RecipeCache<kCachedCounts * 2> function_recipes;

// The recipe of a run of `count` separators of `kind`, shared by all its uses.
tev::Result<const BuiltCharRecipe*, Error> shared_function_recipe(FunctionKind kind, std::uint64_t count,
                                                                  std::unique_ptr<BuiltCharRecipe>& scratch) {
  // Two neighbouring keys for each count: three Digits separators use key 6, three
  // DigitsAndSymbols use 7. Larger counts all share the key just past the last of these, so they
  // must not be treated as one cached recipe.
  const std::size_t key = count < kCachedCounts ? static_cast<std::size_t>(count) * 2 +
                                                      (kind == FunctionKind::Digits ? 0 : 1)
                                                : kCachedCounts * 2;
  return function_recipes.get(key, scratch, [&] { return function_recipe(kind, count); });
}

}  // namespace

tev::Result<std::pair<std::vector<Token>, float>, Error> invoke(FunctionKind kind, std::uint64_t count,
                                                                random::RandomSource& source) {
  // Declared before the recipe pointer and kept to the end of the function, because the pointer
  // may refer to a recipe held here.
  std::unique_ptr<BuiltCharRecipe> scratch;
  TEV_ASSIGN_OR_RETURN(const BuiltCharRecipe* recipe, shared_function_recipe(kind, count, scratch));
  TEV_ASSIGN_OR_RETURN(password::Password generated, recipe->generate(source));
  return std::make_pair(std::move(generated.tokens), generated.entropy);
}

// The result starts from the kind alone, so tokens and entropy already held by this object are not
// carried over.
tev::Result<Separator, Error> Separator::build(std::uint64_t count, random::RandomSource& source) const {
  Separator out(kind_);
  if (const auto* text = std::get_if<std::string>(&kind_)) {
    // Checked before the reserve and the loop, which would otherwise grow with whatever count the
    // caller passes.
    if (count > kMaxPasswordLength) return tev::Err(Error::Entropy);
    // An empty text yields no tokens at all, so callers must not assume that there are count of
    // them.
    if (!text->empty()) {
      out.tokens_.reserve(static_cast<std::size_t>(count));
      for (std::uint64_t i = 0; i < count; ++i) out.tokens_.push_back(Token{TokenKind::Separator, tev::SecretString(*text)});
    }
    return out;
  }
  TEV_ASSIGN_OR_RETURN(auto made, invoke(std::get<FunctionKind>(kind_), count, source));
  out.tokens_ = std::move(made.first);
  out.entropy_ = made.second;
  return out;
}

tev::Result<float, Error> Separator::entropy_for(std::uint64_t count) const {
  // A fixed text is known in advance and adds no bits, whatever the count.
  if (std::holds_alternative<std::string>(kind_)) return 0.0f;
  std::unique_ptr<BuiltCharRecipe> scratch;
  TEV_ASSIGN_OR_RETURN(const BuiltCharRecipe* recipe,
                       shared_function_recipe(std::get<FunctionKind>(kind_), count, scratch));
  // The same checks that drawing them would make.
  return recipe->check_generatable();
}

}  // namespace tev_passwords::separator

namespace tev_passwords {

using password::Password;
using password::Token;
using password::TokenKind;

namespace {

// Three words from a list of 18237 give 3 * log2(18237), about 42.46 bits; a random upper-case
// word adds log2(3), about 1.58.
float words_entropy(std::uint64_t word_count, const WordList& list, Capitalization capitalization) {
  float bits = static_cast<float>(word_count) * std::log2(static_cast<float>(list.words.size()));
  // With title-case words in the list, the position of the upper-case word is not credited, which
  // keeps the figure on the low side.
  if (capitalization == Capitalization::RandomWord && list.title_case_count == 0)
    bits += std::log2(static_cast<float>(word_count));
  return bits;
}

using WordIndices = std::vector<std::uint32_t, tev::WipingAllocator<std::uint32_t>>;

// Draws the positions of `count` words in the list, in the order they are
// placed. All are drawn before any is read: the loads of the drawn words
// then overlap instead of waiting for each other (after the random source's
// system call they usually miss the cache).
tev::Result<void, Error> draw_words(random::DrawReader& reader, const WordList& list, std::uint64_t count,
                                    WordIndices& indices) {
  // The callers have already limited count to kMaxPasswordLength, so this reservation stays small
  // and the positions are not moved as they are added.
  indices.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    const auto index = reader.u32_n(static_cast<std::uint32_t>(list.words.size()));
    if (!index) return tev::Err(Error::RandomFailed);
    indices.push_back(*index);
    list.prefetch(*index);
  }
  return {};
}

}  // namespace

tev::Result<Password, Error> WordListRecipe::generate(random::RandomSource& source) const {
  // Must come before the subtraction below: word_count_ is unsigned, and 0 - 1 would wrap to a
  // huge separator count.
  if (word_count_ == 0) return tev::Err(Error::EmptyLength);
  if (word_count_ > kMaxPasswordLength) return tev::Err(Error::Entropy);
  TEV_ASSIGN_OR_RETURN(separator::Separator separators, separator_.build(word_count_ - 1, source));
  const std::size_t list_size = word_list_->words.size();
  // The draws take a 32-bit bound, so a longer list would be cut off by the cast in draw_words.
  if (list_size >= (std::uint64_t{1} << 32)) return tev::Err(Error::RandomMaxTooLarge);
  random::DrawReader reader(source);
  // One draw for each word and one for the choice of the upper-case word.
  reader.expect(word_count_ + 1);
  Password password;
  password.tokens.reserve(word_count_ + separators.tokens().size());
  std::vector<std::size_t> word_positions;
  word_positions.reserve(word_count_);
  WordIndices indices;
  TEV_TRY(draw_words(reader, *word_list_, word_count_, indices));
  std::size_t next_separator = 0;
  for (std::uint64_t i = 0; i < word_count_; ++i) {
    // The size check covers an empty fixed separator, which made no tokens: the words then follow
    // each other directly.
    if (i > 0 && next_separator < separators.tokens().size()) {
      Token& sep = separators.tokens()[next_separator++];
      if (!sep.text.empty()) password.tokens.push_back(std::move(sep));
    }
    // Remembers where each word lands, since that depends on the separators: word 2 is token 4
    // with hyphens between, but token 2 without.
    word_positions.push_back(password.tokens.size());
    password.tokens.push_back(Token{TokenKind::Text, tev::SecretString(word_list_->word(indices[i]))});
  }
  if (capitalization_ == Capitalization::RandomWord) {
    const auto pick = reader.u32_n(static_cast<std::uint32_t>(word_count_));
    if (!pick) return tev::Err(Error::RandomFailed);
    // The pick counts words, not tokens, and so goes through word_positions; a separator can't be
    // chosen.
    Token& word = password.tokens[word_positions[*pick]];
    word.text = internal::to_upper(word.text.view());
  }
  password.entropy = words_entropy(word_count_, *word_list_, capitalization_) + separators.entropy();
  return password;
}

tev::Result<tev::SecretString, Error> WordListRecipe::generate_text(random::RandomSource& source) const {
  if (word_count_ == 0) return tev::Err(Error::EmptyLength);
  if (word_count_ > kMaxPasswordLength) return tev::Err(Error::Entropy);
  // A fixed separator draws nothing and is the same text each time: only a
  // drawn one is made, first, as generate() makes it.
  const std::string* fixed = std::get_if<std::string>(&separator_.kind());
  // Separator has no public constructor, so the optional stays empty until one is built, and does
  // so for good with a fixed text.
  std::optional<separator::Separator> drawn;
  if (fixed == nullptr) {
    TEV_ASSIGN_OR_RETURN(separator::Separator made, separator_.build(word_count_ - 1, source));
    drawn.emplace(std::move(made));
  }
  if (word_list_->words.size() >= (std::uint64_t{1} << 32)) return tev::Err(Error::RandomMaxTooLarge);
  random::DrawReader reader(source);
  reader.expect(word_count_ + 1);
  WordIndices indices;
  TEV_TRY(draw_words(reader, *word_list_, word_count_, indices));
  // Picked before any text is written, though used only in the loop, so that the draws come in the
  // order of generate().
  std::optional<std::uint64_t> upper;
  if (capitalization_ == Capitalization::RandomWord) {
    const auto pick = reader.u32_n(static_cast<std::uint32_t>(word_count_));
    if (!pick) return tev::Err(Error::RandomFailed);
    upper = *pick;
  }
  tev::SecretString text;
  // Only an estimate that saves regrowth: three words with "-" reserve 3 * (10 + 1 + 1) = 36
  // bytes, and longer words still fit by growing.
  text.reserve(static_cast<std::size_t>(word_count_) * (kLongestWordGuess + 1 + (fixed ? fixed->size() : 2)));
  for (std::uint64_t i = 0; i < word_count_; ++i) {
    // Separator i - 1 stands before word i, so the first word has none.
    if (i > 0) {
      if (fixed != nullptr) {
        text.append(*fixed);
      } else if (i - 1 < drawn->tokens().size()) {
        text.append(drawn->tokens()[i - 1].text.view());
      }
    }
    const std::string_view word = word_list_->word(indices[i]);
    // An empty optional equals no index, so without capitalization each word takes the other
    // branch.
    if (upper == i) {
      text.append(internal::to_upper(word).view());
    } else {
      text.append(word);
    }
  }
  return text;
}

// Needs no random source: the word count is checked as in generate(), and a function kind's
// separator recipe can still refuse its count.
tev::Result<float, Error> WordListRecipe::entropy() const {
  if (word_count_ == 0) return tev::Err(Error::EmptyLength);
  if (word_count_ > kMaxPasswordLength) return tev::Err(Error::Entropy);
  TEV_ASSIGN_OR_RETURN(const float separator_bits, separator_.entropy_for(word_count_ - 1));
  return words_entropy(word_count_, *word_list_, capitalization_) + separator_bits;
}

}  // namespace tev_passwords
