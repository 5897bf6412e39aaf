/*
 * Reads password recipes and their option enumerations from JSON, checks a recipe's length limits,
 * and writes the generated password's response. A recipe is an object with a "type" and its
 * "parameters"; the type selects one of three parameter records, which becomes the active
 * alternative of PasswordRecipe. Reading does not apply the length limits, so a caller has to run
 * validate_length on the recipe it has read.
 */
#include "sdk/tev-sdk-core/model/password_generation.h"

#include "sdk/tev-sdk-core/model/record_forms.h"

namespace tev_sdk_core::model::password_generation {

namespace {

// These spellings serve both reading and writing, so changing one changes the accepted input as
// well as the output. Each table has to follow the order of its enumeration.
constexpr std::string_view kSeparatorSpellings[] = {"digits",      "digitsAndSymbols", "spaces", "hyphens",
                                                    "underscores", "periods",          "commas"};
constexpr std::string_view kWordListSpellings[] = {"fullWords", "syllables", "threeLetters"};
// The position in this list is the variant index that the PasswordRecipe reader switches on: 0 is
// Memorable, 1 is Pin and 2 is Random. Reordering the names without the cases would read
// parameters into the wrong record.
constexpr std::string_view kRecipeVariants[] = {"Memorable", "Pin", "Random"};

const tev_json::AdjacentTagging kRecipeTagging{
    "PasswordRecipe", tev_json::Variants{"PasswordRecipe", kRecipeVariants}, "type", "parameters"};

// Marks the record as a variant's parameters instead of a free-standing struct; the name passed in
// is the full one, such as PasswordRecipe::Pin.
tev_json::Record variant_record(std::string_view name) {
  return tev_json::Record{name, false, false, tev_json::RecordKind::StructVariant};
}

// Both bounds are inclusive, and an empty result means the value is in range. The message is
// copied into a string only on failure.
std::optional<std::string> outside(std::uint32_t value, std::uint32_t low, std::uint32_t high, const char* message) {
  if (value >= low && value <= high) return std::nullopt;
  return std::string(message);
}

}  // namespace

std::string_view spelling(SeparatorType type) { return internal::spelling_of(type, kSeparatorSpellings); }
std::string_view spelling(WordListType type) { return internal::spelling_of(type, kWordListSpellings); }

tev::Result<SeparatorType, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<SeparatorType>) {
  return internal::read_spelled<SeparatorType>(d, "SeparatorType", kSeparatorSpellings);
}

tev::Result<WordListType, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<WordListType>) {
  return internal::read_spelled<WordListType>(d, "WordListType", kWordListSpellings);
}

tev::Result<PasswordRecipe, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<PasswordRecipe>) {
  return internal::read_adjacently_tagged_by_name_or_index<PasswordRecipe>(
      d, kRecipeTagging,
      [](std::size_t variant, tev_json::Deserializer* p) -> tev::Result<PasswordRecipe, tev_json::Error> {
        // A null deserializer means that the type was given without parameters. No recipe has
        // defaults to fall back on, so this is an error for all three variants and must be tested
        // before p is dereferenced.
        if (p == nullptr) return tev::Err(tev_json::Error::missing_field("parameters"));
        switch (variant) {
          case 0: {
            PasswordRecipe::Memorable m;
            TEV_TRY(tev_json::read_record(*p, variant_record("PasswordRecipe::Memorable"),
                                          tev_json::field("separatorType", m.separator_type),
                                          tev_json::field("capitalize", m.capitalize),
                                          tev_json::field("wordListType", m.word_list_type),
                                          tev_json::field("wordCount", m.word_count)));
            return PasswordRecipe{m};
          }
          case 1: {
            PasswordRecipe::Pin pin;
            TEV_TRY(tev_json::read_record(*p, variant_record("PasswordRecipe::Pin"),
                                          tev_json::field("length", pin.length)));
            return PasswordRecipe{pin};
          }
          // Random takes the default branch so that each path returns; a fourth variant would land
          // here too unless it gets its own case.
          default: {
            PasswordRecipe::Random r;
            TEV_TRY(tev_json::read_record(*p, variant_record("PasswordRecipe::Random"),
                                          tev_json::field("includeDigits", r.include_digits),
                                          tev_json::field("includeSymbols", r.include_symbols),
                                          tev_json::field("length", r.length)));
            return PasswordRecipe{r};
          }
        }
      });
}

// Returns the message for the host, or nothing when the length fits. Each kind has its own unit
// and range: a Memorable recipe counts words, so 3 and 15 pass while 2 and 16 fail, whereas a Pin
// of 3 is refused and one of 4 passes.
std::optional<std::string> PasswordRecipe::validate_length() const {
  if (const auto* m = std::get_if<Memorable>(&recipe)) {
    return outside(m->word_count, 3, 15, "Word count must be between 3 and 15");
  }
  if (const auto* pin = std::get_if<Pin>(&recipe)) {
    return outside(pin->length, 4, 12, "PIN length must be between 4 and 12");
  }
  // Random is what remains after the two tests above. std::get throws if another alternative is
  // active, so a new recipe kind needs its own branch before this line.
  return outside(std::get<Random>(recipe).length, 8, 100, "Password length must be between 8 and 100");
}

void write_json(tev_json::Writer& w, const GeneratePasswordResponse& response) {
  w.begin_object();
  // Writes the password in plain text, so the resulting JSON must be handled as a secret itself.
  w.field("password", response.password.view());
  w.end_object();
}

}  // namespace tev_sdk_core::model::password_generation
