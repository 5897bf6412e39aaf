// Results of resolving many secret references at once. Written only.
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_SECRET_BATCH_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_SECRET_BATCH_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/tev-base/secret.h"
#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-uuid/uuid.h"
#include "sdk/tev-sdk-core/model/response.h"
#include "sdk/tev-sdk-secret-reference/error.h"

namespace tev_sdk_core::model::secret_batch {

// Move-only: the value stays in a wiping buffer until it is written.
struct ResolvedReference {
  tev::SecretString secret;                    // "secret"
  tev_uuid::Uuid<tev_uuid::Item> item_id;      // "itemId"
  tev_uuid::Uuid<tev_uuid::Vault> vault_id;    // "vaultId"
  friend bool operator==(const ResolvedReference&, const ResolvedReference&) = default;
};

// Why one reference was not resolved.
struct ResolveReferenceError {
  enum class Kind : std::uint8_t {
    Parsing,  // with a message
    FieldNotFound,
    VaultNotFound,
    TooManyVaults,
    ItemNotFound,
    TooManyItems,
    TooManyMatchingFields,
    NoMatchingSections,
    IncompatibleTotpQueryParameterField,
    UnableToGenerateTotpCode,  // with a message
    SshKeyMetadataNotFound,
    UnsupportedFileFormat,
    IncompatibleSshKeyQueryParameterField,
    UnableToParsePrivateKey,
    UnableToFormatPrivateKeyToOpenSsh,
    Other,
  };
  Kind kind = Kind::Other;
  std::string message;  // Parsing and UnableToGenerateTotpCode only

  static ResolveReferenceError of(Kind kind) { return {kind, {}}; }
  static ResolveReferenceError with_message(Kind kind, std::string message) { return {kind, std::move(message)}; }

  // The host-facing class of a resolution error: the parse failure's own
  // text, or the one-time-code error kind's name, for the two with a message;
  // every error without a class of its own is Other, its text dropped.
  static ResolveReferenceError from_internal(tev_sdk_secret_reference::Error error);

  friend bool operator==(const ResolveReferenceError&, const ResolveReferenceError&) = default;
};
std::string_view spelling(ResolveReferenceError::Kind kind);

using ResolveElement = Response<ResolvedReference, ResolveReferenceError>;

// Keyed by the reference text as the host gave it; member order unspecified.
struct ResolveAllResponse {
  std::unordered_map<std::string, ResolveElement> individual_responses;
};

void write_json(tev_json::Writer& w, const ResolvedReference& resolved);
void write_json(tev_json::Writer& w, const ResolveReferenceError& error);
void write_json(tev_json::Writer& w, const ResolveAllResponse& response);

}  // namespace tev_sdk_core::model::secret_batch

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_SECRET_BATCH_H_
