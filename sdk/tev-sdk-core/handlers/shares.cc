#include "sdk/tev-sdk-core/handlers/shares.h"

#include <utility>

#include "sdk/tev-sdk-core/handlers/item_checks.h"
#include "sdk/tev-sdk-core/item_api_error.h"
#include "sdk/tev-sdk-core/model/item_conversion.h"

namespace tev_sdk_core::handlers::shares {

namespace {

using model::item::parse_uuid;
using model::item_share::ItemShareAccountPolicy;
using model::item_share::ValidRecipient;

constexpr const char* kFilesNotAllowed =
    "cannot share items with files. Consult your Tevora admin to review account policies.";

Error no_item_service() { return Error::internal("the client has no item service"); }

}  // namespace

tev_async::Task<tev::Result<ItemShareAccountPolicy, Error>> get_account_policy(const Client& client,
                                                                              std::string vault_id,
                                                                              std::string item_id) {
  auto vault = parse_uuid<tev_uuid::Vault>(vault_id);
  if (!vault.has_value()) co_return tev::Err(Error::invalid_configuration(vault.error()));
  auto item = parse_uuid<tev_uuid::Item>(item_id);
  if (!item.has_value()) co_return tev::Err(Error::invalid_configuration(item.error()));
  auto* items = client.item_service();
  if (items == nullptr) co_return tev::Err(no_item_service());
  auto preflight = co_await items->get_item_share_preflight(std::move(vault).value(), std::move(item).value());
  if (!preflight.has_value()) co_return tev::Err(error_from_item_api(preflight.error()));
  co_return ItemShareAccountPolicy::from_internal(std::move(preflight).value());
}

tev_async::Task<tev::Result<std::vector<ValidRecipient>, Error>> validate_recipients(
    const Client& client, ItemShareAccountPolicy policy, std::vector<std::string> recipients) {
  auto* items = client.item_service();
  if (items == nullptr) co_return tev::Err(no_item_service());
  const auto internal_policy = policy.to_internal();
  auto accepted = co_await items->validate_item_share_recipients(internal_policy, recipients);
  if (!accepted.has_value()) co_return tev::Err(error_from_item_api(accepted.error()));
  std::vector<ValidRecipient> out;
  out.reserve(accepted->size());
  for (const auto& recipient : accepted.value()) {
    auto valid = ValidRecipient::from_internal(recipient);
    if (!valid.has_value()) co_return tev::Err(std::move(valid).error());
    out.push_back(std::move(valid).value());
  }
  co_return out;
}

tev_async::Task<tev::Result<tev::SecretString, Error>> create(const Client& client, model::item::Item item,
                                                              ItemShareAccountPolicy policy,
                                                              model::item_share::ItemShareParams params) {
  if (auto valid = item.validate(); !valid.has_value()) co_return tev::Err(Error::invalid_configuration(valid.error()));
  // Both ids go into requests.
  auto item_id = parse_uuid<tev_uuid::Item>(item.id.as_str());
  if (!item_id.has_value()) co_return tev::Err(Error::invalid_configuration(item_id.error()));
  auto vault_id = parse_uuid<tev_uuid::Vault>(item.vault_id.as_str());
  if (!vault_id.has_value()) co_return tev::Err(Error::invalid_configuration(vault_id.error()));

  std::optional<std::vector<tev_vq_types::item_share::Recipient>> recipients;
  if (params.recipients.has_value() && !params.recipients->empty()) {
    recipients.emplace();
    recipients->reserve(params.recipients->size());
    for (const ValidRecipient& recipient : *params.recipients) recipients->push_back(recipient.to_internal());
  }
  auto* items = client.item_service();
  if (items == nullptr) co_return tev::Err(no_item_service());

  // The files of the share keep the keys of the stored item's files.
  std::vector<tev_model_item::DocumentAttributes> attributes;
  if (!item.files.empty() || item.document.has_value()) {
    if (!policy.files.allowed) {
      co_return tev::Err(
          Error::invalid_configuration(tev_sdk_errors::ValidationErrors::new_with_message(kFilesNotAllowed)));
    }
    auto stored = co_await items->get_by_uuid(vault_id.value(), item_id.value(), /*include_archived=*/false);
    if (!stored.has_value()) co_return tev::Err(error_from_item_api(stored.error()));
    auto stored_record = model::item::from_internal(stored.value(), vault_id.value());
    if (!stored_record.has_value()) co_return tev::Err(std::move(stored_record).error());
    if (auto same = item_checks::validate_files_unchanged(item, stored_record.value()); !same.has_value()) {
      co_return tev::Err(Error::invalid_configuration(same.error()));
    }
    attributes = item_checks::all_document_attributes(stored.value());
  }
  auto internal = model::item::into_internal(std::move(item), std::move(attributes));
  if (!internal.has_value()) co_return tev::Err(std::move(internal).error());

  const std::uint32_t expiry = model::item_share::seconds(params.expire_after.value_or(policy.default_expiry));
  auto link = co_await items->create_item_share(internal.value(), policy.to_internal(), std::move(recipients),
                                                std::move(vault_id).value(), expiry, params.one_time_only);
  if (!link.has_value()) co_return tev::Err(error_from_item_api(link.error()));
  co_return std::move(link).value();
}

}  // namespace tev_sdk_core::handlers::shares
