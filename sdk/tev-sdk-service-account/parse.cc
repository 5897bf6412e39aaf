/*
 * Reads a token in three steps, prefix, Base64 and JSON, and stops at the first that fails,
 * wrapping its failure in the matching kind of Error.
 */
#include "sdk/tev-sdk-service-account/parse.h"

#include "foundation/tev-base/settings.h"
#include "sdk/tev-sdk-service-account/base64_strict.h"

namespace tev_sdk_service_account {

tev::Result<ServiceAccountCredentials, Error> parse(std::string_view token) {
  constexpr std::string_view prefix = tev::settings::kServiceAccountTokenPrefix;
  if (token.size() < prefix.size() || token.substr(0, prefix.size()) != prefix) {
    return tev::Err(Error::invalid_format("prefix '" + std::string(prefix) + "' was expected but not found"));
  }
  // Positions in a Base64 error therefore count from the end of the prefix, not from the start of
  // the token.
  auto decoded = decode_strict_base64(token.substr(prefix.size()));
  if (!decoded) return tev::Err(Error::base64_decoding(decoded.error()));
  // This view borrows the decoded buffer, which must stay alive until the JSON is read.
  const std::string_view json(reinterpret_cast<const char*>(decoded->data()), decoded->size());
  auto credentials = tev_json::from_text<ServiceAccountCredentials>(json);
  if (!credentials) return tev::Err(Error::deserialization(std::move(credentials).error()));
  return std::move(credentials).value();
}

}  // namespace tev_sdk_service_account
