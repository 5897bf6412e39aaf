#include "sdk/tev-sdk-core/handlers/result_writers.h"

#include <cstring>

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
  tev::SecretString out;
  // Quotes, and room for a few escapes, so that the text is mostly built
  // without moving it (a move wipes the old block).
  out.reserve(value.size() + value.size() / 8 + 8);
  tev_json::append_json_string(out, value);
  return out;
}

namespace {

// Every byte's decimal text followed by a comma, padded to four bytes, so a
// number is one fixed-size copy.
struct ByteTexts {
  char text[256][4];
  std::uint8_t length[256];
};

constexpr ByteTexts make_byte_texts() {
  ByteTexts t{};
  for (unsigned b = 0; b < 256; ++b) {
    std::uint8_t n = 0;
    if (b >= 100) t.text[b][n++] = static_cast<char>('0' + b / 100);
    if (b >= 10) t.text[b][n++] = static_cast<char>('0' + b / 10 % 10);
    t.text[b][n++] = static_cast<char>('0' + b % 10);
    t.text[b][n++] = ',';
    t.length[b] = n;
  }
  return t;
}

constexpr ByteTexts kByteTexts = make_byte_texts();

}  // namespace

tev::SecretString write_byte_array(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return tev::SecretString("[]");
  // The exact length first, so the text is made once at its final size
  // (brackets, numbers and commas; the last comma becomes "]").
  std::size_t length = 1;
  for (const std::uint8_t b : bytes) length += kByteTexts.length[b];
  // Room for the last four-byte copy, cut off below.
  tev::SecretString out;
  out.resize(length + 3);
  char* at = out.data();
  *at++ = '[';
  for (const std::uint8_t b : bytes) {
    std::memcpy(at, kByteTexts.text[b], 4);
    at += kByteTexts.length[b];
  }
  at[-1] = ']';
  out.resize(length);
  return out;
}

}  // namespace tev_sdk_core::handlers
