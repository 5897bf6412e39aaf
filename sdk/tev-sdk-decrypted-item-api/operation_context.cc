/*
 * Maps an operation context to its fixed phrase for error messages; the phrases are string
 * literals, so a returned view stays valid for the whole run.
 */
#include "sdk/tev-sdk-decrypted-item-api/operation_context.h"

namespace tev_sdk_decrypted_item_api {

std::string_view operation_phrase(OperationContext context) {
  switch (context) {
    case OperationContext::Item: return "performing an item operation";
    case OperationContext::Environment: return "performing an Environment operation";
    case OperationContext::Vault: return "performing a vault operation";
    case OperationContext::File: return "performing a file operation";
    case OperationContext::ItemShare: return "sharing an item";
    case OperationContext::Account: return "performing an account operation";
  }
  // Reached only by a value outside the enumerators, which then reads as Item.
  return "performing an item operation";
}

}  // namespace tev_sdk_decrypted_item_api
