#include "sdk/tev-sdk-core/handlers/result_writers.h"

#include "foundation/tev-base/utf8.h"
#include "foundation/tev-json/json_string.h"

namespace tev_sdk_core::handlers {

namespace {

// In the order of AuthenticatedInvocation::Operation.
constexpr const char* kSerializationFailureTexts[] = {
    "failed to serialize secret",                    // SecretsResolve
    "failed to serialize the batch of secrets",      // SecretsResolveAll
    "failed to serialize item",                      // ItemsGet
    "failed to serialize the batch of items",        // ItemsGetAll
    "failed to serialize created item",              // ItemsCreate
    "failed to serialize created items",             // ItemsCreateAll
    "failed to serialize updated item",              // ItemsPut
    nullptr,                                         // ItemsDelete
    "failed to serialize response",                  // ItemsDeleteAll
    nullptr,                                         // ItemsArchive
    "failed to serialize list of item overviews",    // ItemsList
    "failed to serialize updated item",              // ItemsFilesAttach
    "failed to serialize file content",              // ItemsFilesRead
    "failed to serialize updated item",              // ItemsFilesDelete
    "failed to serialize updated item",              // ItemsFilesReplaceDocument
    "failed to get account policy",                  // ItemsSharesGetAccountPolicy
    "failed to validate recipients",                 // ItemsSharesValidateRecipients
    "failed to share item",                          // ItemsSharesCreate
    "failed to serialize vaults",                    // VaultsList
    "failed to serialize vault",                     // VaultsGetOverview
    "failed to serialize detailed vault",            // VaultsGet
    nullptr,                                         // VaultsGrantGroupPermissions
    nullptr,                                         // VaultsUpdateGroupPermissions
    nullptr,                                         // VaultsRevokeGroupPermissions
    "failed to serialize group",                     // GroupsGet
    "failed to serialize created vault",             // VaultsCreate
    "failed to serialize updated vault",             // VaultsUpdate
    nullptr,                                         // VaultsDelete
    "failed to serialize variables response",        // EnvironmentsGetVariables
};
static_assert(std::size(kSerializationFailureTexts) == std::variant_size_v<AuthenticatedInvocation::Operation>);

}  // namespace

namespace internal {
const char* serialization_failure_text_at(std::size_t operation_index) {
  if (operation_index >= std::size(kSerializationFailureTexts)) return nullptr;
  return kSerializationFailureTexts[operation_index];
}
}  // namespace internal

ResultText write_json_string(std::string_view value, const char* failure_text) {
  if (!tev::is_valid_utf8(value)) return tev::Err(Error::internal(failure_text));
  std::string out;
  // Quotes, and room for a few escapes, so that the text is built without
  // moving it: the value may be a secret.
  out.reserve(value.size() + value.size() / 8 + 8);
  tev_json::append_json_string(out, value);
  return out;
}

std::string write_byte_array(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 4 + 2);
  out.push_back('[');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) out.push_back(',');
    const unsigned b = bytes[i];
    if (b >= 100) out.push_back(static_cast<char>('0' + b / 100));
    if (b >= 10) out.push_back(static_cast<char>('0' + b / 10 % 10));
    out.push_back(static_cast<char>('0' + b % 10));
  }
  out.push_back(']');
  return out;
}

}  // namespace tev_sdk_core::handlers
