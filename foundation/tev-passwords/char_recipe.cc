/*
 * Counts the passwords that satisfy a recipe, turns that count into entropy, and draws passwords
 * by rejection. CharRecipeBuilder gathers raw sets, and its build step makes them disjoint before
 * handing them to BuiltCharRecipe. The constructor stores the entropy, then the result of the
 * checks that depend on it, then a bit mask per allowed character. Generation reads those stored
 * results, draws whole candidates, and drops the ones that miss a set or are common.
 */
#include "foundation/tev-passwords/char_recipe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "foundation/tev-passwords/common_passwords.h"
#include "foundation/tev-passwords/text.h"

namespace tev_passwords {

namespace {

using password::Password;
using password::Token;

// Set of required sets (bit j: set j) that hold each character of `alphabet`.
std::vector<std::uint32_t> membership(std::u32string_view alphabet, const std::vector<std::u32string>& required) {
  std::vector<std::uint32_t> masks(alphabet.size(), 0);
  // Pairs sort by character and then by index, so a search for (c, 0) lands on the first
  // occurrence of c and the walk from there marks its repeats too. For the alphabet "abc" and the
  // sets "a" and "bc" the masks are 1, 2, 2.
  std::vector<std::pair<char32_t, std::size_t>> positions;  // sorted by character
  positions.reserve(alphabet.size());
  for (std::size_t i = 0; i < alphabet.size(); ++i) positions.emplace_back(alphabet[i], i);
  std::sort(positions.begin(), positions.end());
  // A mask has 32 bits, so later sets get none. Recipes with that many sets are refused before
  // generation looks at the masks.
  for (std::size_t j = 0; j < required.size() && j < 32; ++j)
    for (const char32_t c : required[j])
      for (auto it = std::lower_bound(positions.begin(), positions.end(), std::make_pair(c, std::size_t{0}));
           it != positions.end() && it->first == c; ++it)
        masks[it->second] |= std::uint32_t{1} << j;
  return masks;
}

// Sorted, without repeats.
std::u32string distinct(std::u32string text) {
  // std::unique removes only neighbouring repeats, so the sort must come first.
  std::sort(text.begin(), text.end());
  text.erase(std::unique(text.begin(), text.end()), text.end());
  return text;
}

bool holds(std::u32string_view sorted, char32_t c) { return std::binary_search(sorted.begin(), sorted.end(), c); }

// log2(alphabet_size^length), without forming the power: 10 characters at length 4 give 4 x 3.32 =
// 13.29 bits. Callers rule out an empty alphabet first, since log2(0) is minus infinity.
float plain_entropy(std::uint64_t length, std::size_t alphabet_size) {
  return static_cast<float>(length) * std::log2(static_cast<float>(alphabet_size));
}

}  // namespace

tev::Result<BigUint, Error> count_possible_passwords(std::u32string_view allowed,
                                                     const std::vector<std::u32string>& required,
                                                     std::uint64_t length) {
  // At most 8 sets keeps every mask below 256, the size of per_mask, and limits the subset loop to
  // 256 rounds.
  const std::size_t n = required.size();
  if (n > kMaxRequiredSets) return tev::Err(Error::MaxRequiredSetsExceeded);
  if (length > kMaxPasswordLength) return tev::Err(Error::Entropy);
  // The alphabet: the allowed characters together with every required one.
  std::u32string all(allowed);
  for (const auto& set : required) all += set;
  const std::u32string letters = distinct(std::move(all));
  const std::uint64_t total = letters.size();
  // How many characters belong to each combination of required sets.
  std::array<std::uint64_t, std::size_t{1} << kMaxRequiredSets> per_mask{};
  for (const std::uint32_t m : membership(letters, required)) ++per_mask[m];
  // Characters in no required set (mask 0) are left out because no subset avoids them; they still
  // count in total.
  std::vector<std::pair<std::uint32_t, std::uint64_t>> by_mask;
  for (std::uint32_t m = 1; m < per_mask.size(); ++m)
    if (per_mask[m] != 0) by_mask.emplace_back(m, per_mask[m]);
  // Inclusion-exclusion over the subsets S of the required sets: the
  // passwords avoiding every set in S number (total - |union of S|)^length.
  // For disjoint sets this is the sum of (-1)^|S| (total - sum of sizes)^L.
  BigUint plus;
  BigUint minus;
  std::vector<std::pair<std::uint64_t, BigUint>> powers;  // base^length by base
  // For "abcd" with the set "ab" and length 3, s = 0 adds 4^3 = 64 and s = 1 subtracts 2^3 = 8,
  // which leaves 56. A character in several sets of S is subtracted once, since it has a single
  // mask.
  for (std::uint32_t s = 0; s < (std::uint32_t{1} << n); ++s) {
    std::uint64_t avoided = 0;
    for (const auto& [m, count] : by_mask)
      if ((m & s) != 0) avoided += count;
    const std::uint64_t base = total - avoided;
    // Many subsets share a base: eight one-character sets have 256 subsets but only 9 different
    // bases, so each power is computed once.
    auto it = std::find_if(powers.begin(), powers.end(), [&](const auto& p) { return p.first == base; });
    if (it == powers.end()) {
      powers.emplace_back(base, BigUint::pow(base, length));
      it = powers.end() - 1;
    }
    // The two signs are summed apart because BigUint cannot go below zero. With the sets "a", "b",
    // "c" and length 1 a running sum would pass through 3 - 2 - 2 = -1.
    if (std::popcount(s) % 2 == 0)
      plus += it->second;
    else
      minus += it->second;
  }
  // Each term counts a set of passwords the sum includes and excludes exactly
  // once, so the positive part is never below the negative one.
  plus -= minus;
  return plus;
}

// Members are initialised in the order of their declaration: the entropy needs the characters,
// sets and length, and the generatable check reads the stored entropy. The sets are taken as
// given; only the builder makes them disjoint.
BuiltCharRecipe::BuiltCharRecipe(std::u32string allowed, std::vector<std::u32string> required, std::uint64_t length,
                                 password::TokenKind token_kind)
    : allowed_(std::move(allowed)),
      required_(std::move(required)),
      length_(length),
      token_kind_(token_kind),
      entropy_(compute_entropy()),
      generatable_(compute_generatable()),
      masks_(membership(allowed_, required_)) {}

tev::Result<float, Error> BuiltCharRecipe::entropy() const { return entropy_; }

tev::Result<float, Error> BuiltCharRecipe::check_generatable() const { return generatable_; }

tev::Result<float, Error> BuiltCharRecipe::compute_entropy() const {
  if (length_ > kMaxPasswordLength) return tev::Err(Error::Entropy);
  if (required_.empty()) {
    if (allowed_.empty()) return tev::Err(Error::NoAllowedCharacters);
    return plain_entropy(length_, allowed_.size());
  }
  if (required_.size() > kMaxRequiredSets) return tev::Err(Error::MaxRequiredSetsExceeded);
  TEV_ASSIGN_OR_RETURN(const BigUint count, count_possible_passwords(allowed_, required_, length_));
  // Happens when the length is too short for the sets, such as three disjoint sets at length 2.
  // Minus infinity turns into a success probability of 0, which compute_generatable refuses.
  if (count.is_zero()) return -std::numeric_limits<float>::infinity();
  const double value = count.to_double();
  // The bit length exceeds the true log2 by at most 1.
  if (std::isinf(value)) return static_cast<float>(count.bit_length());
  return static_cast<float>(std::log2(value));
}

// The difference of two logarithms is the ratio of the counts: 56 of 64 passwords give 2^(5.807 -
// 6) = 0.875. The inner minimum matters when bits is the larger one, as when it was rounded up to
// a bit length.
float BuiltCharRecipe::probability_of(float bits) const {
  const float without = plain_entropy(length_, allowed_.size());
  return std::min(1.0f, std::exp2(std::min(0.0f, bits - without)));
}

tev::Result<float, Error> BuiltCharRecipe::success_probability() const {
  TEV_ASSIGN_OR_RETURN(const float with_sets, entropy());
  // The entropy may exist even so, because the count also takes in the required characters, but
  // probability_of needs a nonempty allowed list.
  if (allowed_.empty()) return tev::Err(Error::NoAllowedCharacters);
  return probability_of(with_sets);
}

// The order of the checks decides which error a recipe with several faults reports.
tev::Result<float, Error> BuiltCharRecipe::compute_generatable() const {
  if (length_ == 0) return tev::Err(Error::EmptyLength);
  if (allowed_.empty()) return tev::Err(Error::NoAllowedCharacters);
  if (length_ > kMaxPasswordLength) return tev::Err(Error::Entropy);
  TEV_ASSIGN_OR_RETURN(const float bits, entropy());
  const float p = probability_of(bits);
  // At least about 9.84% of draws must succeed, so that all attempts fail
  // with a chance of at most one in a billion.
  if (!(p > 0.0f) || std::pow(1.0 - static_cast<double>(p), kMaxAttempts) > 1e-9)
    return tev::Err(Error::UnacceptableFailRate);
  if (required_.size() > kMaxRequiredSets) return tev::Err(Error::MaxRequiredSetsExceeded);
  // Generation narrows the size to the 32-bit bound of its draws.
  if (allowed_.size() >= (std::uint64_t{1} << 32)) return tev::Err(Error::RandomMaxTooLarge);
  return bits;
}

tev::Result<Password, Error> BuiltCharRecipe::generate(random::RandomSource& source) const {
  // The entropy is the recipe's, computed once for every attempt.
  TEV_ASSIGN_OR_RETURN(const float bits, check_generatable());
  const std::vector<std::uint32_t>& masks = masks_;
  // Without required sets this is 0 and the first test accepts every draw; two sets give 3.
  const std::uint32_t all_sets = static_cast<std::uint32_t>((std::uint64_t{1} << required_.size()) - 1);
  const auto bound = static_cast<std::uint32_t>(allowed_.size());
  random::DrawReader reader(source);
  std::vector<std::uint32_t, tev::WipingAllocator<std::uint32_t>> picks(length_);
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    reader.expect(length_);
    std::uint32_t met = 0;
    // A rejected candidate is redrawn as a whole. Replacing single characters until the sets are
    // met would favour some passwords over others.
    for (auto& pick : picks) {
      const auto index = reader.u32_n(bound);
      if (!index) return tev::Err(Error::RandomFailed);
      pick = *index;
      met |= masks[pick];
    }
    if (met != all_sets) continue;
    tev::SecretString text;
    // UTF-8 needs at most four bytes for a character.
    text.reserve(picks.size() * 4);
    for (const std::uint32_t pick : picks) internal::append_utf8(text, allowed_[pick]);
    if (is_common(text.view())) continue;
    Password password;
    password.entropy = bits;
    password.tokens.reserve(picks.size());
    for (const std::uint32_t pick : picks) {
      Token token{token_kind_, {}};
      internal::append_utf8(token.text, allowed_[pick]);
      password.tokens.push_back(std::move(token));
    }
    return password;
  }
  // The checks before drawing consider only the required sets, so a recipe whose candidates are
  // all common ends here.
  return tev::Err(Error::FailedToGenerate);
}

tev::Result<CharRecipeBuilder, Error> CharRecipeBuilder::create(std::uint64_t length) {
  if (length == 0) return tev::Err(Error::EmptyLength);
  return CharRecipeBuilder(length);
}

CharRecipeBuilder& CharRecipeBuilder::allow(std::string_view characters) {
  return allow(std::u32string_view(internal::decode_utf8(characters)));
}

CharRecipeBuilder& CharRecipeBuilder::allow(std::u32string_view characters) {
  allowed_.append(characters);
  return *this;
}

CharRecipeBuilder& CharRecipeBuilder::require(std::string_view characters) {
  return require(std::u32string_view(internal::decode_utf8(characters)));
}

CharRecipeBuilder& CharRecipeBuilder::require(std::u32string_view characters) {
  required_.push_back(distinct(std::u32string(characters)));
  return *this;
}

CharRecipeBuilder& CharRecipeBuilder::exclude(std::string_view characters) {
  // Stays sorted because holds() uses a binary search.
  excluded_ = distinct(excluded_ + internal::decode_utf8(characters));
  return *this;
}

CharRecipeBuilder& CharRecipeBuilder::token_kind(password::TokenKind kind) {
  token_kind_ = kind;
  return *this;
}

BuiltCharRecipe CharRecipeBuilder::build() const {
  std::vector<std::u32string> sets;
  for (const auto& set : required_) {
    std::u32string kept;
    for (const char32_t c : set)
      if (!holds(excluded_, c)) kept.push_back(c);
    sets.push_back(std::move(kept));
  }
  // Smaller sets choose first so that larger ones do not empty them. With "abcd" before "bc" the
  // second set would vanish; this order gives "bc" and "ad".
  std::stable_sort(sets.begin(), sets.end(),
                   [](const std::u32string& a, const std::u32string& b) { return a.size() < b.size(); });
  std::u32string taken;  // sorted
  std::vector<std::u32string> required;
  for (const auto& set : sets) {
    std::u32string kept;
    for (const char32_t c : set)
      if (!holds(taken, c)) kept.push_back(c);
    taken = distinct(taken + kept);
    if (!kept.empty()) required.push_back(std::move(kept));
  }
  // The result lists the allowed characters in sorted order and then the required ones not yet
  // present: allowing "cab" and requiring "z" gives "abcz".
  std::u32string allowed;
  std::u32string seen;  // sorted
  auto add = [&](char32_t c) {
    if (holds(excluded_, c)) return;
    const auto at = std::lower_bound(seen.begin(), seen.end(), c);
    if (at != seen.end() && *at == c) return;
    seen.insert(at, c);
    allowed.push_back(c);
  };
  for (const char32_t c : distinct(allowed_)) add(c);
  for (const auto& set : required)
    for (const char32_t c : set) add(c);
  return BuiltCharRecipe(std::move(allowed), std::move(required), length_, token_kind_);
}

}  // namespace tev_passwords
