// Turning one text the user typed into an item-share recipient: an e-mail
// address or a whole e-mail domain, as the account's share policy allows.
#ifndef TEV_MODEL_TEV_ITEM_SHARE_VALIDATION_SHARE_RECIPIENT_H_
#define TEV_MODEL_TEV_ITEM_SHARE_VALIDATION_SHARE_RECIPIENT_H_

#include <span>
#include <string>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-log/loggable.h"
#include "vq/tev-vq-types/item_share.h"

namespace tev_item_share_validation {

// The text is neither an allowed e-mail address nor an allowed domain.
struct ToItemShareRecipientError {
  friend bool operator==(ToItemShareRecipientError, ToItemShareRecipientError) = default;
};

// Display and log form: the error's name.
inline std::string_view display_text(ToItemShareRecipientError) { return "ToItemShareRecipientError"; }
inline tev_log::FmtResult log_format(tev_log::Formatter& f, ToItemShareRecipientError error) {
  return f.write_str(display_text(error));
}

// Converts `text`: trimmed of Unicode white space, fully lower-cased, then,
// when domains are allowed, stripped of one leading "*@" or else "@". The
// result is an Email recipient when it is an address and addresses are
// allowed, else a Domain recipient when it is a domain and domains are
// allowed. Only the Email and Domain entries of `allowed` count; an empty list
// refuses everything. Never gives Recipient::Unknown.
tev::Result<tev_vq_types::item_share::Recipient, ToItemShareRecipientError> to_item_share_recipient(
    std::string text, std::span<const tev_vq_types::item_share::AllowedRecipientType> allowed);

}  // namespace tev_item_share_validation

#endif  // TEV_MODEL_TEV_ITEM_SHARE_VALIDATION_SHARE_RECIPIENT_H_
