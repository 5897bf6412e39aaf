// The client configuration a host hands to init_client, and its validation.
//
//   TEV_ASSIGN_OR_RETURN(ClientConfig config, ClientConfig::deserialize(text));
//   TEV_TRY(config.validate());   // every problem, in the order token, name, version
//
// The text is one JSON object with ten required string members (unknown ones
// ignored), or an array of the ten strings in member order. A text that is not
// JSON fails with the reader's message; JSON of another shape fails with
// "data did not match any variant of untagged enum ClientConfig".
#ifndef TEV_SDK_TEV_SDK_DEVICE_CLIENT_CONFIG_H_
#define TEV_SDK_TEV_SDK_DEVICE_CLIENT_CONFIG_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-json/json_error.h"
#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-json/json_record.h"
#include "sdk/tev-sdk-errors/validation_errors.h"

namespace tev_sdk_device::client_config {

// The ten members, in the order of the array form.
struct ClientConfigAuth {
  tev::SecretString service_account_token;  // "serviceAccountToken"
  std::string programming_language;         // "programmingLanguage"
  std::string sdk_version;                  // "sdkVersion"
  std::string integration_name;             // "integrationName"
  std::string integration_version;          // "integrationVersion"
  std::string request_library_name;         // "requestLibraryName"
  std::string request_library_version;      // "requestLibraryVersion"
  std::string os;                           // "os"
  std::string os_version;                   // "osVersion"
  std::string architecture;                 // "architecture"

  // The token is present and carries the vendor prefix; the integration name
  // and version pass IntegrationInfo::validate. The other members may be anything.
  [[nodiscard]] tev::Result<void, tev_sdk_errors::ValidationErrors> validate() const;

  ClientConfigAuth clone() const;
  friend bool operator==(const ClientConfigAuth&, const ClientConfigAuth&) = default;
};

// The configuration: an untagged choice whose one alternative is ClientConfigAuth.
struct ClientConfig {
  ClientConfigAuth auth;

  // Reads a whole text (the reader's placed syntax errors; the shape failure unplaced).
  [[nodiscard]] static tev::Result<ClientConfig, tev_json::Error> deserialize(std::string_view text);
  [[nodiscard]] tev::Result<void, tev_sdk_errors::ValidationErrors> validate() const { return auth.validate(); }

  ClientConfig clone() const { return ClientConfig{auth.clone()}; }
  friend bool operator==(const ClientConfig&, const ClientConfig&) = default;
};

tev::Result<ClientConfigAuth, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ClientConfigAuth>);
tev::Result<ClientConfig, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ClientConfig>);

// One integration detail to check, borrowed from the configuration.
class IntegrationInfo {
 public:
  enum class Kind : std::uint8_t { Name, Version };

  static IntegrationInfo name(std::string_view text) { return IntegrationInfo(Kind::Name, text); }
  static IntegrationInfo version(std::string_view text) { return IntegrationInfo(Kind::Version, text); }

  Kind kind() const { return kind_; }
  std::string_view text() const { return text_; }
  // "name" or "version".
  std::string_view label() const;
  // The most bytes the text may have: 40 for the name, 20 for the version.
  std::size_t max_length() const;

  // Not empty ("... was not specified", and nothing else); at most
  // max_length() bytes; only ASCII letters, digits, blank, "-", "." and "_"
  // (one message per other character, in order).
  [[nodiscard]] tev::Result<void, tev_sdk_errors::ValidationErrors> validate() const;

 private:
  IntegrationInfo(Kind kind, std::string_view text) : kind_(kind), text_(text) {}
  Kind kind_;
  std::string_view text_;
};

}  // namespace tev_sdk_device::client_config

#endif  // TEV_SDK_TEV_SDK_DEVICE_CLIENT_CONFIG_H_
