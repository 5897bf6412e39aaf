// The account's billing tier.
#ifndef TEV_VQ_TEV_VQ_TYPES_BILLING_H_
#define TEV_VQ_TEV_VQ_TYPES_BILLING_H_

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"

namespace tev_vq_types::billing {

// "name" may be absent (empty); the counts and "features" are required.
struct BillingTier {
  std::string name;
  std::uint16_t guests_included = 0;
  std::uint16_t members_included = 0;
  std::vector<std::string> features;
};

tev::Result<BillingTier, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<BillingTier>);

}  // namespace tev_vq_types::billing

#endif  // TEV_VQ_TEV_VQ_TYPES_BILLING_H_
