#include "crypto/tev-srp/identity.h"

#include <array>
#include <cstdint>

#include "crypto/tev-srp/group.h"
#include "foundation/tev-encoding/encoding.h"

namespace tev_srp {

std::string VqAuthIdent::compute_identifier() const {
  std::array<std::uint8_t, 64> inner{};
  hash_parts(Hash::kSha256, {tev_encoding::as_bytes(account_key_id_)}, std::span(inner).first(32));
  hash_parts(Hash::kSha256, {tev_encoding::as_bytes(email_)}, std::span(inner).last(32));
  std::array<std::uint8_t, 32> outer{};
  hash_parts(Hash::kSha256, {inner}, outer);
  return tev_encoding::base64url(outer);
}

}  // namespace tev_srp
