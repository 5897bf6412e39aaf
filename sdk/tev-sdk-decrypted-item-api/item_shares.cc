// The item-share operations of the item service: the account's policy for an
// item, the check of recipients and the creation of a share link.
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "crypto/tev-crypto-item-keys/item_share.h"
#include "model/tev-item-format/item_share.h"
#include "model/tev-item-share-validation/share_recipient.h"
#include "model/tev-item-share-validation/shareable_files.h"
#include "sdk/tev-sdk-decrypted-item-api/add_err_context.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-vq-client/routes/item_share_api.h"

namespace tev_sdk_decrypted_item_api {
namespace {

namespace share = tev_vq_types::item_share;

// Shared by the parsing of typed recipients and by the second check in create_item_share, so both
// refusals read the same to the caller.
constexpr std::string_view kInvalidRecipient = "couldn't parse item share recipient. recipient had invalid format";

// Adds the item-share context to a failed request, which a caller reads as "sharing an item: rate
// limit exceeded". Errors of the vault check and of the vault key fetch don't pass through here
// and keep their own wording.
Error share_error(tev_sdk_vq_client::Error error) {
  return Error::from_vq_client_error(std::move(error), OperationContext::ItemShare);
}

// The rules a share is held to: the files rules, where present, for a share
// that carries files, else the general ones. A one-time share has one view.
struct ShareRules {
  // Both spans borrow from the policy given to rules_for, so the rules must not outlive it.
  // create_item_share takes its policy by value, which keeps the lists alive across its co_awaits.
  std::span<const share::AllowedType> share_types;
  std::span<const share::AllowedRecipientType> recipient_types;
  std::uint32_t max_expiry = 0;
  std::optional<std::uint32_t> max_views;
};

// Each files rule replaces its general counterpart separately. With 5 general views, and files
// rules that set only an expiry of 3600, a share with files gets 3600 and no view limit, while one
// without files keeps 5 views and the general expiry.
ShareRules rules_for(const share::ShareItemPreflight& policy, bool carries_files, bool one_time_only) {
  const share::Files& files = policy.files;
  ShareRules rules{policy.allowed_types, policy.allowed_recipient_types, policy.max_expiry, policy.max_views};
  if (carries_files) {
    if (files.allowed_types.has_value()) rules.share_types = *files.allowed_types;
    if (files.allowed_recipient_types.has_value()) rules.recipient_types = *files.allowed_recipient_types;
    if (files.max_expiry.has_value()) rules.max_expiry = *files.max_expiry;
    rules.max_views = files.max_views;  // no files limit: none, whatever the general rules say
  }
  // Has to come last: it overrides whichever limit was chosen above, including none at all.
  if (one_time_only) rules.max_views = 1;
  return rules;
}

std::span<const std::uint8_t> as_bytes(const tev::SecretString& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

tev_async::Task<tev::Result<share::ShareItemPreflight, Error>> DecryptedItemClient::get_item_share_preflight(
    VaultUuid vault_id, tev_uuid::Uuid<tev_uuid::Item> item_id) {
  // Runs before the policy request, so a vault that fails the check costs no call to the share
  // route.
  TEV_CO_TRY(co_await check_vault(vault_id));
  auto policy = co_await tev_sdk_vq_client::routes::get_item_share_preflight(*client_, vault_id, item_id);
  if (!policy.has_value()) co_return tev::Err(share_error(std::move(policy).error()));
  co_return std::move(policy).value();
}

// Parses, merges and submits the recipients, then returns the list exactly as it was sent. One
// text that doesn't parse, or one recipient the server rejects, refuses the whole list.
tev_async::Task<tev::Result<std::vector<share::Recipient>, Error>> DecryptedItemClient::validate_item_share_recipients(
    const share::ShareItemPreflight& policy, const std::vector<std::string>& recipients) {
  share::ValidateRecipientsRequest request;
  request.recipients.reserve(recipients.size());
  for (const std::string& text : recipients) {
    // Only the general recipient types are applied, as no item is known yet. create_item_share
    // checks again under the rules that fit the item's files.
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

// Makes every policy decision before the first request, so a refused share sends nothing. It then
// creates a secret, encrypts it under the vault key, seals a copy of the item with it, posts both,
// and appends the secret to the URL the server returns.
tev_async::Task<tev::Result<tev::SecretString, Error>> DecryptedItemClient::create_item_share(
    const tev_model_item::Item& item, share::ShareItemPreflight policy,
    std::optional<std::vector<share::Recipient>> recipients, VaultUuid vault_id, std::uint32_t expiry,
    bool one_time_only) {
  // Present and empty recipients make a link for anyone, never a share for nobody.
  share::ShareType share_type = recipients.has_value() && !recipients->empty()
                                    ? share::ShareType::authenticated(std::move(*recipients))
                                    : share::ShareType::public_share();

  // A policy that doesn't mention files counts as forbidding them. The references then stay unset
  // and are sent as null, whereas files allowed on an item without any are sent as an empty list.
  const bool files_allowed = policy.files.allowed.value_or(false);
  std::optional<std::vector<share::FileReference>> file_references;
  if (files_allowed) {
    // A single file that is too large or has no signing key fails the share; it isn't left out
    // quietly.
    auto references = tev_item_share_validation::shareable_file_references(item, policy.files.max_size);
    if (!references.has_value()) {
      co_return tev::Err(Error::internal("failed to acquire file uuids: " +
                                         std::string(tev_item_share_validation::name(references.error()))));
    }
    file_references = std::move(references).value();
  }
  // The references are set exactly when files are allowed, so the short circuit is what makes the
  // dereference valid. An item without files falls back to the general rules even where files are
  // allowed.
  const ShareRules rules = rules_for(policy, files_allowed && !file_references->empty(), one_time_only);

  const share::AllowedType code = share_type.kind == share::ShareType::Kind::Authenticated
                                      ? share::AllowedType::Authenticated
                                      : share::AllowedType::Public;
  // Codes the policy reader didn't recognise are held as Unknown and can never match here, so they
  // permit nothing.
  if (std::find(rules.share_types.begin(), rules.share_types.end(), code) == rules.share_types.end()) {
    co_return tev::Err(Error::bad_input("forbidden recipient type"));
  }
  // Each recipient must still be one of the kinds these rules allow.
  for (const share::Recipient& recipient : share_type.recipients) {
    // The files rules may be narrower than the ones the recipients were validated with: the domain
    // b.com passes under e-mail and domain, but not where files allow e-mail only. Comparing kinds
    // also refuses text that parses as something other than it claims.
    auto checked = tev_item_share_validation::to_item_share_recipient(recipient.text, rules.recipient_types);
    if (!checked.has_value() || checked.value().kind != recipient.kind) {
      co_return tev::Err(Error::bad_input(std::string(kInvalidRecipient)));
    }
  }

  auto secret = tev_crypto_item_keys::ItemShareSecret::create();
  if (!secret.has_value()) co_return tev::Err(Error::internal_error("failed to generate item sharing secret", secret.error()));
  // Taken now because the secret itself is moved into to_item_share below, while its text is still
  // needed for the encryption and for the link.
  tev::SecretString secret_text = secret.value().display();

  auto enc_vault_key = co_await get_vault_enc_key(vault_id);
  if (!enc_vault_key.has_value()) co_return tev::Err(std::move(enc_vault_key).error());
  std::vector<VaultKeyPair> vault_keys;
  vault_keys.push_back(VaultKeyPair{std::move(enc_vault_key).value(), vault_id});
  auto unlocked = unlocker::add_err_context(co_await unlock_vaults(std::move(vault_keys)),
                                            "unlocking vault when sharing item");
  if (!unlocked.has_value()) co_return tev::Err(std::move(unlocked).error());

  // What gets encrypted is the text form that ends up in the link, not the raw bytes, so whoever
  // holds the vault key can rebuild the link.
  auto enc_secret = unlocked.value().keychain.encrypt_with_vault_key(as_bytes(secret_text), vault_id);
  if (!enc_secret.has_value()) {
    co_return tev::Err(Error::internal_error("encrypting with vault key when sharing item", enc_secret.error()));
  }
  auto copy = tev_item_format::to_item_share(item, std::move(secret).value(), files_allowed);
  if (!copy.has_value()) co_return tev::Err(Error::internal_error("failed to convert to item share", copy.error()));
  tev_item_format::EncryptedItemShare sealed = std::move(copy).value();

  // A longer expiry than allowed is cut down, not refused: 2592000 under a limit of 604800 is sent
  // as 604800.
  share::CreateRequest body{
      .uuid = std::move(sealed.uuid),
      .token = std::move(sealed.token),
      .vault_uuid = vault_id,
      .item_uuid = item.metadata.id,
      .item_version = item.metadata.version,
      .enc_overview = std::move(sealed.overview),
      .enc_details = std::move(sealed.details),
      .enc_share_secret = std::move(enc_secret).value(),
      .file_references = std::move(file_references),
      .share_type = std::move(share_type),
      .expiry = std::min(expiry, rules.max_expiry),
      .max_views = rules.max_views,
  };
  auto created = co_await tev_sdk_vq_client::routes::create_item_share(*client_, body);
  if (!created.has_value()) co_return tev::Err(share_error(std::move(created).error()));

  const std::string& url = created.value().url;
  tev::SecretString link;
  // Room for the URL, the '#' and the secret is taken at once, so that appending the secret needs
  // no further growth of the buffer.
  link.reserve(url.size() + 1 + secret_text.size());
  link.append(url);
  // What follows '#' is the URL fragment, which browsers don't include in the request, so opening
  // the link doesn't send the secret to the host.
  link.push_back('#');
  link.append(secret_text.view());
  secret_text.clear_and_release();
  co_return link;
}

}  // namespace tev_sdk_decrypted_item_api
