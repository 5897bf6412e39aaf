// Arbitrary text through the recipient conversion. The first byte picks the
// allowed types. A recipient is always of an allowed kind, passes its own
// check again, and converting its text again gives it back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "model/tev-item-share-validation/recipient_patterns.h"
#include "model/tev-item-share-validation/share_recipient.h"

namespace {
void check(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tev_vq_types::item_share::AllowedRecipientType;
  using tev_vq_types::item_share::Recipient;
  if (size == 0) return 0;
  std::vector<AllowedRecipientType> allowed;
  if ((data[0] & 1) != 0) allowed.push_back(AllowedRecipientType::Email);
  if ((data[0] & 2) != 0) allowed.push_back(AllowedRecipientType::Domain);
  if ((data[0] & 4) != 0) allowed.push_back(AllowedRecipientType::Unknown);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  auto result = tev_item_share_validation::to_item_share_recipient(text, allowed);
  if (!result.has_value()) return 0;
  const Recipient& recipient = result.value();
  switch (recipient.kind) {
    case Recipient::Kind::Email:
      check((data[0] & 1) != 0);
      check(tev_item_share_validation::is_valid_email(recipient.text));
      break;
    case Recipient::Kind::Domain:
      check((data[0] & 2) != 0);
      check(recipient.text.size() <= tev_item_share_validation::kMaxDomainBytes);
      check(tev_item_share_validation::is_valid_domain(recipient.text));
      break;
    case Recipient::Kind::Unknown:
      check(false);
  }
  // The result is already in normal form.
  auto again = tev_item_share_validation::to_item_share_recipient(recipient.text, allowed);
  check(again.has_value() && again.value() == recipient);
  return 0;
}
