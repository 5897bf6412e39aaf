// OperationContext: which kind of item-service operation failed. Its phrase
// goes into the errors a failed server request turns into.
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_OPERATION_CONTEXT_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_OPERATION_CONTEXT_H_

#include <cstdint>
#include <string_view>

namespace tev_sdk_decrypted_item_api {

enum class OperationContext : std::uint8_t {
  Item,
  Environment,
  Vault,
  File,
  ItemShare,
  Account,
};
inline constexpr int kOperationContextCount = 6;

// "performing an item operation", ..., "performing an account operation".
std::string_view operation_phrase(OperationContext context);

}  // namespace tev_sdk_decrypted_item_api

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_OPERATION_CONTEXT_H_
