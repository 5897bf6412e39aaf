/*
 * Turns a password request into a recipe, draws a password from it, and wraps the result with its
 * tokens, entropy and strength score. Memorable requests go through a word-list recipe; the other
 * kinds go through a character recipe, which for PIN and random requests comes from tables shared
 * by the whole process. The response and text-only entry points take the same random draws, so
 * equal sources give equal passwords. Failures at any step come back as an Error and no partial
 * response is built.
 */
#include "foundation/tev-passwords/api.h"

#include <algorithm>

#include "foundation/tev-passwords/password_rules.h"
#include "foundation/tev-passwords/password_strength.h"
#include "foundation/tev-passwords/recipe_cache.h"

namespace tev_passwords::api {

namespace {

// Random recipes lose 0, 1 and 5 from this set through kAmbiguous, leaving seven digits; PIN
// recipes keep all ten.
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kSymbols = "!@.-_*";
// Characters easily mistaken for others.
constexpr std::string_view kAmbiguous = "0O1Il5S";

// An unknown code joins the words with nothing, the same as kSeparatorNone, and is not an error.
separator::Separator separator_of(std::uint8_t code) {
  switch (code) {
    case kSeparatorDigits: return separator::Separator::function(separator::FunctionKind::Digits);
    case kSeparatorDigitsAndSymbols: return separator::Separator::function(separator::FunctionKind::DigitsAndSymbols);
    case kSeparatorSpace: return separator::Separator::fixed(" ");
    case kSeparatorHyphen: return separator::Separator::fixed("-");
    case kSeparatorUnderscore: return separator::Separator::fixed("_");
    case kSeparatorPeriod: return separator::Separator::fixed(".");
    case kSeparatorComma: return separator::Separator::fixed(",");
    default: return separator::Separator::fixed("");
  }
}

// The language matters only for full words; the syllable and three-letter lists ignore it. List
// type 3 and higher values fall to full words too.
BuiltInList word_list_of(const GeneratePasswordRequest& request) {
  switch (request.word_list_type) {
    case kWordListSyllables: return BuiltInList::Syllables;
    case kWordListThreeLetters: return BuiltInList::ThreeLetters;
    default: return full_words_for_language(request.language);
  }
}

// Absent rules are an error, while an empty rules text is handed to the parser like any other.
tev::Result<BuiltCharRecipe, Error> rules_recipe(const GeneratePasswordRequest& request) {
  if (!request.rules) return tev::Err(Error::InvalidConfiguration);
  auto parsed = password_rules::parse_password_rules(*request.rules, true);
  if (!parsed) return tev::Err(Error::InvalidConfiguration);
  const password_rules::PasswordRules& rules = *parsed;
  // At most 20 characters, but never fewer than the minimum.
  std::uint32_t length = std::min(rules.max_length.value_or(kDefaultRulesLength), kDefaultRulesLength);
  // The minimum is applied last, so it wins over both the cap of 20 and a smaller maximum:
  // "minlength: 25; maxlength: 10" gives 25, and "maxlength: 40" gives 20.
  if (rules.min_length && *rules.min_length > length) length = *rules.min_length;
  TEV_ASSIGN_OR_RETURN(CharRecipeBuilder builder, CharRecipeBuilder::create(length));
  for (const auto& one : rules.allowed) builder.allow(std::string_view(one.characters()));
  for (const auto& group : rules.required) {
    // The classes of one group merge into a single required set, so one character from any of them
    // satisfies the group. Separate groups each add their own requirement.
    std::string set;
    for (const auto& one : group) set += one.characters();
    builder.allow(std::string_view(set)).require(std::string_view(set));
  }
  return builder.build();
}

// One slot for each length from 0 to kMaxPasswordLength. The random table has four per length, one
// for each combination of the digit and symbol flags.
constexpr std::size_t kCachedLengths = kMaxPasswordLength + 1;
constinit internal::RecipeCache<kCachedLengths> pin_recipes;
constinit internal::RecipeCache<kCachedLengths * 4> random_recipes;

// The recipe of a request, shared with every other request of the same PIN or
// random form; rules recipes are made for each request (into `scratch`).
tev::Result<const BuiltCharRecipe*, Error> char_recipe_for(const GeneratePasswordRequest& request,
                                                           std::unique_ptr<BuiltCharRecipe>& scratch) {
  auto make = [&] { return to_char_recipe(request); };
  // Longer lengths all collapse to kCachedLengths, one past the last slot, so that an oversized
  // length cannot be mistaken for the key of another recipe.
  const std::size_t length = request.length < kCachedLengths ? static_cast<std::size_t>(request.length) : kCachedLengths;
  switch (request.kind) {
    case GeneratorKind::Pin: return pin_recipes.get(length, scratch, make);
    case GeneratorKind::Random:
    case GeneratorKind::Memorable: {
      // The two flags fill the low two bits of the key: length 20 with digits and symbols gives 20
      // * 4 + 2 + 1 = 83. Any new option that changes the recipe must enter this key, or requests
      // that differ would share one recipe.
      const std::size_t key = length == kCachedLengths ? kCachedLengths * 4
                                                       : length * 4 + (request.include_digits ? 2 : 0) +
                                                             (request.include_symbols ? 1 : 0);
      return random_recipes.get(key, scratch, make);
    }
    case GeneratorKind::PasswordRules: break;
  }
  return internal::make_unshared(scratch, make);
}

}  // namespace

// The word count is not checked here; a count of zero is refused when the recipe generates.
tev::Result<WordListRecipe, Error> to_word_list_recipe(const GeneratePasswordRequest& request) {
  const auto& list = built_in_word_list(word_list_of(request));
  if (!list) return tev::Err(list.error());
  return WordListRecipe(separator_of(request.separator_code), *list, request.length,
                        request.capitalize ? Capitalization::RandomWord : Capitalization::None);
}

tev::Result<BuiltCharRecipe, Error> to_char_recipe(const GeneratePasswordRequest& request) {
  switch (request.kind) {
    case GeneratorKind::Pin: {
      TEV_ASSIGN_OR_RETURN(CharRecipeBuilder builder, CharRecipeBuilder::create(request.length));
      return builder.require(kDigits).build();
    }
    case GeneratorKind::PasswordRules: return rules_recipe(request);
    case GeneratorKind::Random:
    case GeneratorKind::Memorable: break;
  }
  // Memorable requests passed here directly get the random recipe. After the exclusions 48 letters
  // remain; digits bring 7 more characters and symbols 6, for 61 in all with both flags set.
  TEV_ASSIGN_OR_RETURN(CharRecipeBuilder builder, CharRecipeBuilder::create(request.length));
  builder.exclude(kAmbiguous)
      .allow(std::string_view("abcdefghijklmnopqrstuvwxyz"))
      .allow(std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  if (request.include_digits) builder.require(kDigits);
  if (request.include_symbols) builder.require(kSymbols);
  return builder.build();
}

GeneratePasswordResponse GeneratePasswordResponse::from_password(const password::Password& password) {
  GeneratePasswordResponse out;
  out.password = password.text();
  out.tokens.reserve(password.tokens.size());
  for (const auto& token : password.tokens) out.tokens.push_back(GeneratedPasswordToken::from_token(token));
  out.entropy = password.entropy;
  using tev_password_strength::PasswordStrength;
  using tev_password_strength::PasswordStrengthInput;
  // The rating depends on the entropy alone, not on the characters that were drawn.
  const PasswordStrength strength = PasswordStrength::from_input(PasswordStrengthInput::from_entropy(password.entropy));
  out.strength = static_cast<float>(strength.score);
  out.strength_color = std::string(strength.color());
  return out;
}

namespace {

tev::Result<password::Password, Error> generate(const GeneratePasswordRequest& request, random::RandomSource& source) {
  if (request.kind == GeneratorKind::Memorable) {
    TEV_ASSIGN_OR_RETURN(const WordListRecipe recipe, to_word_list_recipe(request));
    return recipe.generate(source);
  }
  // The recipe pointer may refer to this object, so it has to stay alive until generate has
  // returned.
  std::unique_ptr<BuiltCharRecipe> scratch;
  TEV_ASSIGN_OR_RETURN(const BuiltCharRecipe* recipe, char_recipe_for(request, scratch));
  return recipe->generate(source);
}

}  // namespace

tev::Result<GeneratePasswordResponse, Error> to_password(const GeneratePasswordRequest& request,
                                                         random::RandomSource& source) {
  TEV_ASSIGN_OR_RETURN(const password::Password password, generate(request, source));
  return GeneratePasswordResponse::from_password(password);
}

tev::Result<tev::SecretString, Error> to_password_text(const GeneratePasswordRequest& request,
                                                      random::RandomSource& source) {
  // The word recipe can write the text directly, without building tokens. Its generate_text must
  // consume the source exactly as generate does, or the two entry points would give different
  // passwords for one seed.
  if (request.kind == GeneratorKind::Memorable) {
    TEV_ASSIGN_OR_RETURN(const WordListRecipe recipe, to_word_list_recipe(request));
    return recipe.generate_text(source);
  }
  TEV_ASSIGN_OR_RETURN(const password::Password password, generate(request, source));
  return password.text();
}

tev::Result<GeneratePasswordResponse, Error> to_password(const GeneratePasswordRequest& request) {
  return to_password(request, random::os_random_source());
}

}  // namespace tev_passwords::api
