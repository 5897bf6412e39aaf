/*
 * Normalises the text before any check, so that the address test, the domain test and the returned
 * recipient all work on one and the same string.
 */
#include "model/tev-item-share-validation/share_recipient.h"

#include <algorithm>

#include "foundation/tev-email-address/user_email.h"
#include "foundation/tev-locale-util/lower_case.h"
#include "model/tev-item-share-validation/recipient_patterns.h"

namespace tev_item_share_validation {

namespace {

using tev_vq_types::item_share::AllowedRecipientType;
using tev_vq_types::item_share::Recipient;

bool allows(std::span<const AllowedRecipientType> allowed, AllowedRecipientType type) {
  return std::find(allowed.begin(), allowed.end(), type) != allowed.end();
}

}  // namespace

tev::Result<Recipient, ToItemShareRecipientError> to_item_share_recipient(
    std::string text, std::span<const AllowedRecipientType> allowed) {
  std::string normalised = tev_locale_util::full_lower_case(tev_email_address::internal::trim_white_space(text));
  const bool domains_allowed = allows(allowed, AllowedRecipientType::Domain);
  if (domains_allowed) {
    // `view` looks into `normalised`, so it must not be read after an erase. The longer prefix is
    // tested first and one branch runs at most: "*@*@example.com" becomes "*@example.com", which
    // is no domain.
    const std::string_view view = normalised;
    if (view.starts_with("*@")) {
      normalised.erase(0, 2);
    } else if (view.starts_with('@')) {
      normalised.erase(0, 1);
    }
  }
  if (allows(allowed, AllowedRecipientType::Email) && is_valid_email(normalised)) {
    return Recipient::email(std::move(normalised));
  }
  if (domains_allowed && is_valid_domain(normalised)) return Recipient::domain(std::move(normalised));
  return tev::Err(ToItemShareRecipientError{});
}

}  // namespace tev_item_share_validation
