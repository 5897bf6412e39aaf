// The item-share operations of the item service: the account's policy for an
// item, the check of recipients and the creation of a share link.
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/tev-item-share-validation/share_recipient.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-vq-client/routes/item_share_api.h"

namespace tev_sdk_decrypted_item_api {
namespace {

namespace share = tev_vq_types::item_share;

constexpr std::string_view kInvalidRecipient = "couldn't parse item share recipient. recipient had invalid format";

Error share_error(tev_sdk_vq_client::Error error) {
  return Error::from_vq_client_error(std::move(error), OperationContext::ItemShare);
}

}  // namespace

tev_async::Task<tev::Result<share::ShareItemPreflight, Error>> DecryptedItemClient::get_item_share_preflight(
    VaultUuid vault_id, tev_uuid::Uuid<tev_uuid::Item> item_id) {
  auto policy = co_await tev_sdk_vq_client::routes::get_item_share_preflight(*client_, vault_id, item_id);
  if (!policy.has_value()) co_return tev::Err(share_error(std::move(policy).error()));
  co_return std::move(policy).value();
}

tev_async::Task<tev::Result<std::vector<share::Recipient>, Error>> DecryptedItemClient::validate_item_share_recipients(
    const share::ShareItemPreflight& policy, const std::vector<std::string>& recipients) {
  share::ValidateRecipientsRequest request;
  request.recipients.reserve(recipients.size());
  for (const std::string& text : recipients) {
    auto recipient = tev_item_share_validation::to_item_share_recipient(text, policy.allowed_recipient_types);
    if (!recipient.has_value()) co_return tev::Err(Error::bad_input(std::string(kInvalidRecipient)));
    if (std::find(request.recipients.begin(), request.recipients.end(), recipient.value()) == request.recipients.end()) {
      request.recipients.push_back(std::move(recipient).value());
    }
  }

  auto answer = co_await tev_sdk_vq_client::routes::validate_recipients(*client_, request);
  if (!answer.has_value()) co_return tev::Err(share_error(std::move(answer).error()));
  if (!answer.value().rejected_recipients.empty()) {
    co_return tev::Err(Error::bad_input("recipient list contained recipients that are not permitted by account policy"));
  }
  co_return std::move(request.recipients);
}

}  // namespace tev_sdk_decrypted_item_api
