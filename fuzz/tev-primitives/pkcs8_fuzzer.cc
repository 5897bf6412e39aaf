// PKCS#8 unwrapping and Ed25519 key import on arbitrary documents: results
// are views inside the input, and the version modes agree with each other.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "crypto/tev-primitives/ed25519.h"
#include "crypto/tev-primitives/pkcs8.h"

using namespace tev_primitives;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Both ends are tested, and an empty part sitting exactly at the end of the input still counts as
// inside.
bool inside(io::Bytes part, const std::uint8_t* data, std::size_t size) {
  return part.data() >= data && part.data() + part.size() <= data + size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const io::Bytes input(data, size);
  for (io::Bytes alg : {io::Bytes(pkcs8::RSA_ENCRYPTION_ALG_ID), io::Bytes(pkcs8::ED25519_ALG_ID)}) {
    auto v1 = pkcs8::unwrap_key(alg, pkcs8::Version::V1Only, input);
    auto v2 = pkcs8::unwrap_key(alg, pkcs8::Version::V2Only, input);
    auto any = pkcs8::unwrap_key(alg, pkcs8::Version::V1OrV2, input);
    // A document states one version, so the two single-version modes can't both accept it. The
    // checks below tie the combined mode to them: it accepts exactly when one of them does. A
    // public key must be absent from a V1 result and present in a V2 result.
    check(!(v1.has_value() && v2.has_value()));
    if (v1.has_value()) {
      check(any.has_value() && !v1.value().public_key.has_value());
      check(inside(v1.value().private_key, data, size));
    }
    if (v2.has_value()) {
      check(any.has_value() && v2.value().public_key.has_value());
      check(inside(v2.value().private_key, data, size) && inside(*v2.value().public_key, data, size));
    }
    if (any.has_value()) check(v1.has_value() || v2.has_value());
  }
  auto strict = ed25519::Ed25519KeyPair::from_pkcs8(input);
  auto lax = ed25519::Ed25519KeyPair::from_pkcs8_maybe_unchecked(input);
  if (strict.has_value()) {
    // Whatever the strict import accepts, the lax one must accept too, with the same public key.
    // The reverse isn't required, so a document that only the lax import takes passes without a
    // check.
    check(lax.has_value());
    const auto a = strict.value().public_key();
    const auto b = lax.value().public_key();
    check(std::equal(a.begin(), a.end(), b.begin()));
  }
  return 0;
}
