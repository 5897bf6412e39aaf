// Reads arbitrary bytes as the three item-share replies (the sharing policy,
// the recipient validation, the share creation). Findings: a crash, a
// sanitizer report, or a broken invariant: a rejected recipient that reads
// writes, and its written form reads back as the same recipient.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "vq/tev-vq-types/item_share.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  namespace share = tev_vq_types::item_share;
  (void)tev_json::from_text<share::ShareItemPreflight>(text);
  (void)tev_json::from_text<share::CreateResponse>(text);
  if (auto reply = tev_json::from_text<share::ValidateRecipientsResponse>(text); reply.has_value()) {
    for (const share::Recipient& recipient : reply->rejected_recipients) {
      auto written = tev_json::to_json_string(recipient);
      if (!written.has_value()) continue;  // a text that is not UTF-8 cannot be written
      auto again = tev_json::from_text<share::Recipient>(written.value());
      if (!again.has_value() || !(again.value() == recipient)) std::abort();
    }
  }
  return 0;
}
