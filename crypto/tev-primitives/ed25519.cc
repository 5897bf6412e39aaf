/*
 * Builds Ed25519 key pairs from PKCS#8 documents or raw seeds. Both importers share from_pkcs8_
 * and differ only in the document versions they let through. It unwraps the document, reads the
 * seed, derives the pair with from_seed_ and, if the document carries a public key, requires it to
 * equal the derived one.
 */
#include "crypto/tev-primitives/ed25519.h"

#include <algorithm>

#include "crypto/tev-primitives/der.h"
#include "crypto/tev-primitives/digest.h"
#include "crypto/tev-primitives/ed25519_curve.h"
#include "crypto/tev-primitives/pkcs8.h"

namespace tev_primitives::ed25519 {

namespace {

namespace der = io::der;

tev::Result<Ed25519KeyPair, KeyRejected> from_pkcs8_(std::span<const std::uint8_t> input, pkcs8::Version version) {
  TEV_ASSIGN_OR_RETURN(const pkcs8::UnwrappedKey key, pkcs8::unwrap_key(pkcs8::ED25519_ALG_ID, version, input));
  // The private key is an OCTET STRING holding exactly the seed.
  auto seed = io::read_all(key.private_key, KeyRejected::invalid_encoding(),
                           [](io::Reader& r) -> tev::Result<io::Bytes, KeyRejected> {
                             auto inner = der::expect_tag_and_get_value(r, der::Tag::kOctetString);
                             if (!inner.has_value()) return tev::Err(KeyRejected::invalid_encoding());
                             return inner.value();
                           });
  if (!seed.has_value()) return tev::Err(std::move(seed).error());
  // Must precede the fixed-size span below, which requires exactly SEED_LEN bytes behind the
  // pointer.
  if (seed.value().size() != SEED_LEN) return tev::Err(KeyRejected::invalid_encoding());

  Ed25519KeyPair pair = Ed25519KeyPair::from_seed_(std::span<const std::uint8_t, SEED_LEN>(seed.value().data(), SEED_LEN));
  if (key.public_key.has_value()) {
    const io::Bytes given = *key.public_key;
    if (given.size() != PUBLIC_KEY_LEN) return tev::Err(KeyRejected::invalid_encoding());
    const auto derived = pair.public_key();
    if (!std::equal(given.begin(), given.end(), derived.begin(), derived.end())) {
      return tev::Err(KeyRejected::inconsistent_components());
    }
  }
  return pair;
}

}  // namespace

tev::Result<Ed25519KeyPair, KeyRejected> Ed25519KeyPair::from_pkcs8(std::span<const std::uint8_t> pkcs8) {
  return from_pkcs8_(pkcs8, pkcs8::Version::V2Only);
}

tev::Result<Ed25519KeyPair, KeyRejected> Ed25519KeyPair::from_pkcs8_maybe_unchecked(
    std::span<const std::uint8_t> pkcs8) {
  return from_pkcs8_(pkcs8, pkcs8::Version::V1OrV2);
}

Ed25519KeyPair Ed25519KeyPair::from_seed_(std::span<const std::uint8_t, SEED_LEN> seed) {
  Ed25519KeyPair pair;
  digest::Digest h = digest::digest(digest::SHA512, seed);
  pair.private_ = tev::SecretBytes(h.as_bytes());
  // The hash holds the same secret as private_, so this stack copy is erased once it has been
  // taken over.
  tev::internal::secure_wipe(&h, sizeof h);
  std::uint8_t* scalar = pair.private_.data();
  // Clamps in place, so private_ keeps the clamped scalar. It has to come before the
  // multiplication, which needs the top bit clear.
  internal::x25519_sc_mask(scalar);
  internal::GeP3 a;
  internal::x25519_ge_scalarmult_base(&a, scalar);
  internal::ge_p3_tobytes(pair.public_key_.data(), a);
  // The projective coordinates depend on the secret scalar and hold more than the encoded public
  // key does.
  tev::internal::secure_wipe(&a, sizeof a);
  return pair;
}

}  // namespace tev_primitives::ed25519
