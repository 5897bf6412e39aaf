// Arbitrary bytes as the server's SRP values: as "userB" and "serverVerifyHash"
// texts and as JSON documents for their readers. What reads is well formed: a
// B fits 512 bytes and reads the same from its own hex text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "crypto/tev-srp/exchange.h"
#include "crypto/tev-srp/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto b = tev_srp::BigB::from_str(text);
  if (b.has_value()) {
    if (b->limbs().size() != tev_srp::kMaxNumberLimbs) __builtin_trap();
    std::uint8_t be[tev_srp::kMaxNumberBytes];
    tev_primitives::limb::big_endian_from_limbs(b->limbs(), be);
    std::string again = tev_srp::to_server_hex(be);
    if (again.size() % 2 == 1) again.insert(again.begin(), '0');
    auto b2 = tev_srp::BigB::from_str(again);
    if (!b2.has_value() || !std::equal(b2->limbs().begin(), b2->limbs().end(), b->limbs().begin())) {
      __builtin_trap();
    }
  }
  (void)tev_srp::ServerHash::from_str(text);
  (void)tev_json::from_text<tev_srp::BigB>(text);
  (void)tev_json::from_text<tev_srp::ServerHash>(text);
  return 0;
}
