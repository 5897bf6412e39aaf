/*
 * Turns the host's JSON text into a ClientConfig and checks the values that were read. deserialize
 * goes through the untagged reader to the ten-field record reader, which uses a special reader for
 * the token. Validation is a separate call: reading accepts empty or oversized strings, and
 * validate gathers the problems with the token, integration name and integration version into one
 * ValidationErrors.
 */
#include "sdk/tev-sdk-device/client_config.h"

#include <algorithm>
#include <utility>

#include "foundation/tev-base/settings.h"

namespace tev_sdk_device::client_config {
namespace {

// The token goes straight into a wiping buffer; the reader's copy is wiped.
tev::Result<tev::SecretString, tev_json::Error> read_token(tev_json::Deserializer& d) {
  // The secret buffer has to be filled before the plain string is wiped, since it is built from
  // that string's bytes.
  TEV_ASSIGN_OR_RETURN(std::string text, tev_json::read<std::string>(d));
  tev::SecretString token(text);
  tev::internal::secure_wipe(text.data(), text.size());
  return token;
}

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte,
// which valid reader output never holds).
std::size_t sequence_length(unsigned char lead) {
  // The lead byte alone decides: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3 and 0xF0 gives 4.
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// Explicit ranges keep the answer independent of the locale, and any byte of 0x80 or above fails
// them.
bool is_allowed(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
         c == '.' || c == '_';
}

}  // namespace

tev::Result<ClientConfigAuth, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ClientConfigAuth>) {
  ClientConfigAuth c;
  // The order of the fields is also the order of the array form, so moving one changes which array
  // element it takes.
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"ClientConfigAuth"},
                                tev_json::field("serviceAccountToken", c.service_account_token, read_token),
                                tev_json::field("programmingLanguage", c.programming_language),
                                tev_json::field("sdkVersion", c.sdk_version),
                                tev_json::field("integrationName", c.integration_name),
                                tev_json::field("integrationVersion", c.integration_version),
                                tev_json::field("requestLibraryName", c.request_library_name),
                                tev_json::field("requestLibraryVersion", c.request_library_version),
                                tev_json::field("os", c.os), tev_json::field("osVersion", c.os_version),
                                tev_json::field("architecture", c.architecture)));
  return c;
}

tev::Result<ClientConfig, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ClientConfig>) {
  return tev_json::read_untagged<ClientConfig>(
      d, "ClientConfig", [](tev_json::Deserializer& inner) -> tev::Result<ClientConfig, tev_json::Error> {
        TEV_ASSIGN_OR_RETURN(ClientConfigAuth auth, tev_json::read<ClientConfigAuth>(inner));
        return ClientConfig{std::move(auth)};
      });
}

tev::Result<ClientConfig, tev_json::Error> ClientConfig::deserialize(std::string_view text) {
  return tev_json::from_text<ClientConfig>(text);
}

ClientConfigAuth ClientConfigAuth::clone() const {
  // Positional initialisation: the values must follow the declaration order of the members. Nine
  // of them are strings, so a swapped pair would still compile.
  return ClientConfigAuth{service_account_token.clone(),
                          programming_language,
                          sdk_version,
                          integration_name,
                          integration_version,
                          request_library_name,
                          request_library_version,
                          os,
                          os_version,
                          architecture};
}

tev::Result<void, tev_sdk_errors::ValidationErrors> ClientConfigAuth::validate() const {
  tev_sdk_errors::ValidationErrors errors;
  const std::string_view token = service_account_token.view();
  constexpr std::string_view prefix = tev::settings::kServiceAccountTokenPrefix;
  if (token.empty()) {
    errors.add_error("service account token was not specified");
  } else if (token.substr(0, prefix.size()) != prefix) {
    errors.add_error("service account token had invalid format");
  }
  // Each IntegrationInfo borrows its text from this object's strings. Listing the name before the
  // version fixes the order of their messages.
  for (const IntegrationInfo& info : {IntegrationInfo::name(integration_name),
                                      IntegrationInfo::version(integration_version)}) {
    tev::Result<void, tev_sdk_errors::ValidationErrors> checked = info.validate();
    if (!checked.has_value()) errors.add_errors(std::move(checked).error());
  }
  return std::move(errors).into_result();
}

std::string_view IntegrationInfo::label() const { return kind_ == Kind::Name ? "name" : "version"; }

std::size_t IntegrationInfo::max_length() const { return kind_ == Kind::Name ? 40 : 20; }

tev::Result<void, tev_sdk_errors::ValidationErrors> IntegrationInfo::validate() const {
  const std::string subject = "integration " + std::string(label());
  if (text_.empty()) return tev::Err(tev_sdk_errors::ValidationErrors::new_with_message(subject + " was not specified"));
  tev_sdk_errors::ValidationErrors errors;
  // An overlong text is still scanned below, so it can yield the length message followed by
  // character messages.
  if (text_.size() > max_length())
    errors.add_error(subject + " was too long. Max allowed: " + std::to_string(max_length()) + " chars");
  for (std::size_t i = 0; i < text_.size();) {
    // The clamp keeps a sequence cut off at the end of the text from reaching past it. The step is
    // at least 1, so the loop ends.
    const std::size_t n = std::min(sequence_length(static_cast<unsigned char>(text_[i])), text_.size() - i);
    // A character of several bytes is refused as a whole: "é" (0xC3 0xA9) gives n = 2 and one
    // message quoting both bytes.
    if (n != 1 || !is_allowed(text_[i]))
      errors.add_error(subject + " contained unallowed char: '" + std::string(text_.substr(i, n)) + "'");
    i += n;
  }
  return std::move(errors).into_result();
}

}  // namespace tev_sdk_device::client_config
