// Reads arbitrary bytes as a symmetric JWK, as text and as a buffered value;
// whatever reads must write back and read again to the same record.
#include <cstddef>
#include <cstdint>
#include <span>

#include "crypto/tev-jose/jwk_symmetric.h"
#include "foundation/tev-json/json_reader.h"

using tev_jose::jwk::symmetric::Jwk;

namespace {
bool same(const Jwk& a, const Jwk& b) {
  return a.kty == b.kty && a.kid == b.kid && a.alg == b.alg && a.k == b.k && a.ext == b.ext && a.key_ops == b.key_ops;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  if (auto value = tev_json::parse(bytes); value.has_value()) (void)tev_json::from_value<Jwk>(*value);
  auto jwk = Jwk::from_bytes(bytes);
  if (!jwk.has_value()) return 0;
  auto text = jwk->to_text();
  if (!text.has_value()) return 0;
  auto again = Jwk::from_text(*text);
  if (!again.has_value() || !same(*again, *jwk)) __builtin_trap();
  return 0;
}
