/*
 * Answers the operations that work without a client: the check of a secret reference and the
 * generation of a password. Generation runs in stages: the recipe's size is checked, the recipe is
 * translated into a generator request, the password is drawn, and the response is written as JSON.
 * The first stage that fails ends the run with its own kind of error. The random source is passed
 * down from the outermost call, so a test can replace it without touching the stages.
 */
#include "sdk/tev-sdk-core/handlers/unauthenticated.h"

#include <type_traits>
#include <utility>
#include <variant>

#include "foundation/tev-json/json_writer.h"
#include "sdk/tev-sdk-errors/validation_errors.h"
#include "sdk/tev-sdk-secret-reference/secret_reference.h"

namespace tev_sdk_core::handlers {

namespace {

namespace api = tev_passwords::api;
using model::password_generation::GeneratePasswordResponse;
using model::password_generation::PasswordRecipe;

// The generator's filler values for options a kind does not read.
constexpr std::uint8_t kUnusedWordListType = 3;
// Not one of the language indices that select another list: English.
constexpr std::uint8_t kEnglishLanguage = 9;

}  // namespace

OperationResult validate_secret_reference(std::string_view secret_reference) {
  namespace sr = tev_sdk_secret_reference;
  // The validator returns a number: one value means valid, and it is handled first, so the cast
  // below is reached with the remaining codes only.
  const std::uint8_t code = sr::validate(secret_reference);
  if (code == sr::kValidSecretReferenceCode) return tev::SecretString();
  return tev::Err(Error::with_payload(ErrorKind::ParsingSecretReference, static_cast<sr::ParsingError>(code)));
}

api::GeneratePasswordRequest to_generation_request(const PasswordRecipe& recipe) {
  api::GeneratePasswordRequest request;
  // The fillers are set before the visit. Pin and Random leave them alone, while Memorable
  // overwrites the word list and the separator.
  request.word_list_type = kUnusedWordListType;
  request.separator_code = api::kSeparatorNone;
  request.language = kEnglishLanguage;
  std::visit(
      [&request](const auto& r) {
        using R = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<R, PasswordRecipe::Memorable>) {
          request.kind = api::GeneratorKind::Memorable;
          // For this kind the length counts words; for the other two it counts characters.
          request.length = r.word_count;
          request.capitalize = r.capitalize;
          // Both enumerations are numbered with the generator's codes.
          request.word_list_type = static_cast<std::uint8_t>(r.word_list_type);
          request.separator_code = static_cast<std::uint8_t>(r.separator_type);
        } else if constexpr (std::is_same_v<R, PasswordRecipe::Pin>) {
          request.kind = api::GeneratorKind::Pin;
          request.length = r.length;
        } else {
          // Takes whatever is neither Memorable nor Pin. A further recipe kind with the same field
          // names would compile and be generated as Random, so it needs a branch of its own above.
          request.kind = api::GeneratorKind::Random;
          request.length = r.length;
          request.include_digits = r.include_digits;
          request.include_symbols = r.include_symbols;
        }
      },
      recipe.recipe);
  return request;
}

tev::Result<GeneratePasswordResponse, Error> generate_password_response(const PasswordRecipe& recipe,
                                                                        tev_passwords::random::RandomSource& source) {
  // Must come before the generator call: a refused size then draws nothing from the source.
  if (auto message = recipe.validate_length()) {
    return tev::Err(
        Error::invalid_configuration(tev_sdk_errors::ValidationErrors::new_with_message(std::move(*message))));
  }
  auto generated = api::to_password_text(to_generation_request(recipe), source);
  if (!generated.has_value()) return tev::Err(Error::with_payload(ErrorKind::GeneratingPassword, generated.error()));
  return GeneratePasswordResponse{std::move(generated).value()};
}

OperationResult generate_password(const PasswordRecipe& recipe) {
  return generate_password(recipe, tev_passwords::random::os_random_source());
}

OperationResult generate_password(const PasswordRecipe& recipe, tev_passwords::random::RandomSource& source) {
  TEV_ASSIGN_OR_RETURN(GeneratePasswordResponse response, generate_password_response(recipe, source));
  // The response holds the password, so its JSON is built as secret text, the type that an
  // operation returns.
  auto text = tev_json::to_json_secret(response);
  if (!text.has_value()) return tev::Err(Error::internal("failed to serialize generated password"));
  return std::move(text).value();
}

}  // namespace tev_sdk_core::handlers
