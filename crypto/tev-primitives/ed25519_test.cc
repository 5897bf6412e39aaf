/*
 * Checks Ed25519 key pairs from two sides: deriving the public key from a seed, and importing
 * PKCS#8 documents. Derivation is compared with published vectors and with OpenSSL working on the
 * same seed. Import tests build their DER by hand from nested tlv() and cat() calls, so one
 * element can be altered while the enclosing lengths stay right. The remaining tests watch the
 * wipe made when a pair is destroyed, through a process-wide observer, and probe the field
 * arithmetic at zero and around the prime.
 */
#include "crypto/tev-primitives/ed25519.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "crypto/tev-primitives/der_testing.h"
#include "crypto/tev-primitives/ed25519_curve.h"
#include "foundation/tev-base/secret.h"

namespace tev_primitives::ed25519 {
namespace {

using der_testing::ByteVec;
using der_testing::cat;
using der_testing::from_hex;
using der_testing::to_hex;
using der_testing::tlv;

std::string public_hex(const Ed25519KeyPair& pair) { return to_hex(pair.public_key()); }

// The span has a fixed extent, so the seed must hold exactly SEED_LEN bytes; nothing is checked at
// run time here.
Ed25519KeyPair from_seed(const ByteVec& seed) {
  return Ed25519KeyPair::from_seed_(std::span<const std::uint8_t, SEED_LEN>(seed.data(), SEED_LEN));
}

// RFC 8032 section 7.1: TEST 1, 2, 3, 1024 and SHA(abc).
TEST(Ed25519Test, Rfc8032Keys) {
  const struct {
    const char* seed;
    const char* public_key;
  } cases[] = {
      {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
       "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a"},
      {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
       "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c"},
      {"c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
       "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025"},
      {"f5e5767cf153319517630f226876b86c8160cc583bc013744c6bf255f5cc0ee5",
       "278117fc144c72340f67d0f2316e8386ceffbf2b2428c9c51fef7c597f1d426e"},
      {"833fe62409237b9d62ec77587520911e9a759cec1d19755b7da901b96dca3d42",
       "ec172b93ad5e563bf4932c70e1245034c35467ef2efd4d64ebf819683467e2bf"},
  };
  for (const auto& c : cases) EXPECT_EQ(public_hex(from_seed(from_hex(c.seed))), c.public_key) << c.seed;
}

using PkeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// A failed OpenSSL call yields a null pointer, which the unique_ptr holds without calling the
// deleter.
PkeyPtr openssl_key(const ByteVec& seed) {
  return PkeyPtr(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size()), EVP_PKEY_free);
}

ByteVec openssl_public_key(const ByteVec& seed) {
  PkeyPtr key = openssl_key(seed);
  ByteVec out(32);
  // Goes in as the buffer's capacity and comes back as the number of bytes written, which the
  // resize below then applies.
  std::size_t len = out.size();
  EXPECT_TRUE(key != nullptr);
  EXPECT_EQ(EVP_PKEY_get_raw_public_key(key.get(), out.data(), &len), 1);
  out.resize(len);
  return out;
}

// OpenSSL's PKCS#8 form of the key: the 48-byte version-1 document.
ByteVec openssl_pkcs8(const ByteVec& seed) {
  PkeyPtr key = openssl_key(seed);
  // Starting from null makes i2d_PrivateKey allocate the output itself and leave der at its start;
  // the buffer belongs to this function, so it is copied and then released with OPENSSL_free.
  unsigned char* der = nullptr;
  const int len = i2d_PrivateKey(key.get(), &der);
  EXPECT_GT(len, 0);
  ByteVec out(der, der + len);
  OPENSSL_free(der);
  return out;
}

TEST(Ed25519Test, RandomSeedsMatchOpenSsl) {
  // The fixed generator seed gives the same 1000 keys on every run, so a failure can be repeated;
  // the message also prints the key seed concerned.
  std::mt19937_64 rng(0xED25519);
  ByteVec seed(32);
  for (int i = 0; i < 1000; ++i) {
    for (auto& b : seed) b = static_cast<std::uint8_t>(rng());
    ASSERT_EQ(public_hex(from_seed(seed)), to_hex(openssl_public_key(seed))) << to_hex(seed);
  }
}

TEST(Ed25519Test, EdgeScalarsMatchOpenSsl) {
  // Seeds whose expanded scalars differ only in a few digits stress the
  // signed-digit recoding; all-zero and all-ones seeds are the extremes.
  for (std::uint8_t fill : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
    const ByteVec seed(32, fill);
    // The cast makes the message show a number, since a uint8_t would be streamed as a character.
    EXPECT_EQ(public_hex(from_seed(seed)), to_hex(openssl_public_key(seed))) << int(fill);
  }
}

// The 85-byte version-2 document of a seed with the given public key.
ByteVec v2_document(const ByteVec& seed, const ByteVec& public_key) {
  // INTEGER 1 stands for version 2, and the 00 before the public key is the BIT STRING's count of
  // unused bits. Sizes add up as 3 (version) + 7 (algorithm) + 36 (private key) + 37 (public key)
  // = 83 = 0x53, plus a 2-byte header = 85.
  return tlv(0x30, cat({from_hex("02 01 01"), from_hex("30 05 06 03 2B 65 70"), tlv(0x04, tlv(0x04, seed)),
                        tlv(0xA1, tlv(0x03, cat({from_hex("00"), public_key})))}));
}

// The first pair of the RFC table above, so the public key really belongs to the seed and an
// import can pass the consistency check.
const ByteVec kSeed = from_hex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
const ByteVec kPublic = from_hex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");

TEST(Ed25519Test, ImportsThe85ByteAnd48ByteDocuments) {
  const ByteVec v2 = v2_document(kSeed, kPublic);
  ASSERT_EQ(v2.size(), 85u);
  // These 16 bytes are everything before the seed: 2 of outer header, 3 of version, 7 of algorithm
  // and two 2-byte OCTET STRING headers.
  EXPECT_EQ(to_hex(std::span(v2).first(16)), "3053020101300506032b657004220420");
  for (auto import : {&Ed25519KeyPair::from_pkcs8, &Ed25519KeyPair::from_pkcs8_maybe_unchecked}) {
    auto pair = import(v2);
    ASSERT_TRUE(pair.has_value()) << pair.error().description();
    EXPECT_EQ(to_hex(pair.value().public_key()), to_hex(kPublic));
  }

  const ByteVec v1 = openssl_pkcs8(kSeed);
  // The version-2 layout less its 37-byte public key: 3 + 7 + 36 = 46 = 0x2E, plus the 2-byte
  // header.
  ASSERT_EQ(v1.size(), 48u);
  EXPECT_EQ(v1[0], 0x30);
  EXPECT_EQ(v1[1], 0x2E);
  auto strict = Ed25519KeyPair::from_pkcs8(v1);
  ASSERT_FALSE(strict.has_value());
  EXPECT_EQ(strict.error(), KeyRejected::version_not_supported());
  // The document carries no public key, so the matching value below can only come from the seed.
  auto lax = Ed25519KeyPair::from_pkcs8_maybe_unchecked(v1);
  ASSERT_TRUE(lax.has_value());
  EXPECT_EQ(to_hex(lax.value().public_key()), to_hex(kPublic));
}

TEST(Ed25519Test, Refusals) {
  const ByteVec alg = from_hex("30 05 06 03 2B 65 70");
  // Named v1 for the value 1, which marks a version-2 document; version 1 is encoded as 0.
  const ByteVec v1 = from_hex("02 01 01");
  const ByteVec priv = tlv(0x04, tlv(0x04, kSeed));
  auto with_public = [](const ByteVec& pk) { return tlv(0xA1, tlv(0x03, cat({from_hex("00"), pk}))); };
  // Flipping one bit keeps the DER and the lengths valid, so only a comparison with the key
  // derived from the seed can notice it.
  ByteVec wrong_public = kPublic;
  wrong_public[7] ^= 0x01;
  // The wrong-sized seeds and keys pass through tlv(), which writes matching lengths; the
  // documents stay well-formed and only the 32-byte size rule is broken.
  const ByteVec seed31(kSeed.begin(), kSeed.end() - 1);
  ByteVec seed33 = kSeed;
  seed33.push_back(0);
  const ByteVec pk31(kPublic.begin(), kPublic.end() - 1);
  ByteVec pk33 = kPublic;
  pk33.push_back(0);
  // Here the outer length is left alone: it still announces 83 bytes while 82 follow.
  ByteVec truncated = v2_document(kSeed, kPublic);
  truncated.pop_back();
  // Both importers are expected to agree on every row; they differ over the 48-byte document
  // tested above, not over these. The attributes row is the one accepted case: an A0 element may
  // stand between the private and the public key.
  const struct {
    const char* name;
    ByteVec document;
    const char* strict;  // from_pkcs8
    const char* lax;     // from_pkcs8_maybe_unchecked
  } cases[] = {
      {"public key byte changed", v2_document(kSeed, wrong_public), "InconsistentComponents",
       "InconsistentComponents"},
      {"no [1]", tlv(0x30, cat({v1, alg, priv})), "PublicKeyIsMissing", "PublicKeyIsMissing"},
      {"implicit [1] tag 81", tlv(0x30, cat({v1, alg, priv, tlv(0x81, cat({from_hex("00"), kPublic}))})),
       "InvalidEncoding", "InvalidEncoding"},
      {"version 2", tlv(0x30, cat({from_hex("02 01 02"), alg, priv, with_public(kPublic)})), "VersionNotSupported",
       "VersionNotSupported"},
      {"other algorithm (X25519)", tlv(0x30, cat({v1, from_hex("30 05 06 03 2B 65 6E"), priv, with_public(kPublic)})),
       "WrongAlgorithm", "WrongAlgorithm"},
      {"algorithm with NULL parameters",
       tlv(0x30, cat({v1, from_hex("30 07 06 03 2B 65 70 05 00"), priv, with_public(kPublic)})), "WrongAlgorithm",
       "WrongAlgorithm"},
      {"seed of 31 bytes", v2_document(seed31, kPublic), "InvalidEncoding", "InvalidEncoding"},
      {"seed of 33 bytes", v2_document(seed33, kPublic), "InvalidEncoding", "InvalidEncoding"},
      {"public key of 31 bytes", v2_document(kSeed, pk31), "InvalidEncoding", "InvalidEncoding"},
      {"public key of 33 bytes", v2_document(kSeed, pk33), "InvalidEncoding", "InvalidEncoding"},
      {"seed not wrapped in an inner OCTET STRING", tlv(0x30, cat({v1, alg, tlv(0x04, kSeed), with_public(kPublic)})),
       "InvalidEncoding", "InvalidEncoding"},
      {"bytes after the inner OCTET STRING",
       tlv(0x30, cat({v1, alg, tlv(0x04, cat({tlv(0x04, kSeed), from_hex("00")})), with_public(kPublic)})),
       "InvalidEncoding", "InvalidEncoding"},
      {"byte appended", cat({v2_document(kSeed, kPublic), from_hex("00")}), "InvalidEncoding", "InvalidEncoding"},
      {"attributes skipped",
       tlv(0x30, cat({v1, alg, priv, tlv(0xA0, tlv(0x30, from_hex("05 00"))), with_public(kPublic)})), "ok", "ok"},
      {"truncated", truncated, "InvalidEncoding", "InvalidEncoding"},
  };
  auto outcome = [](const tev::Result<Ed25519KeyPair, KeyRejected>& r) {
    return r.has_value() ? std::string("ok") : std::string(r.error().description());
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(Ed25519KeyPair::from_pkcs8(c.document)), c.strict) << c.name;
    EXPECT_EQ(outcome(Ed25519KeyPair::from_pkcs8_maybe_unchecked(c.document)), c.lax) << c.name;
  }
}

// Wipes seen by the observer: size and whether the buffer was all zero.
struct Wipes {
  // Static because the observer is a plain function with no state of its own; a test must clear it
  // before counting.
  static inline std::vector<std::pair<std::size_t, bool>> seen;
  // The bytes are inspected during the call, as the buffer may be gone once it returns.
  static void observe(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    seen.emplace_back(size, std::all_of(p, p + size, [](std::uint8_t b) { return b == 0; }));
  }
};

TEST(Ed25519Test, PrivateHalvesAreWipedOnRelease) {
  {
    auto pair = Ed25519KeyPair::from_pkcs8(v2_document(kSeed, kPublic));
    ASSERT_TRUE(pair.has_value());
    // Clearing and installing come after the import, so wipes of temporaries made while parsing
    // are not counted. Closing the block then destroys the pair with the observer in place.
    Wipes::seen.clear();
    tev::internal::set_wipe_observer_for_testing(Wipes::observe);
  }
  tev::internal::set_wipe_observer_for_testing(nullptr);
  // Exactly one wipe must cover all 64 bytes; a split or repeated wipe fails here.
  ASSERT_EQ(Wipes::seen.size(), 1u);
  EXPECT_EQ(Wipes::seen[0].first, 64u);
  EXPECT_TRUE(Wipes::seen[0].second);
}

TEST(Ed25519CurveTest, InverseOfZeroIsZeroAndEncodingIsCanonical) {
  using namespace internal;
  Fe zero, inv;
  fe_0(&zero);
  x25519_fe_invert(&inv, zero);
  std::uint8_t s[32];
  x25519_fe_tobytes(s, inv);
  EXPECT_EQ(to_hex(s), std::string(64, '0'));
  // p itself and p + 1 (as unreduced limbs) encode as 0 and 1.
  Fe p{{(std::uint64_t{1} << 51) - 19, (std::uint64_t{1} << 51) - 1, (std::uint64_t{1} << 51) - 1,
        (std::uint64_t{1} << 51) - 1, (std::uint64_t{1} << 51) - 1}};
  // The limbs hold 51 bits each, so 2^51 - 19 followed by four limbs of 2^51 - 1 is 2^255 - 19,
  // which must encode as 0.
  x25519_fe_tobytes(s, p);
  EXPECT_EQ(to_hex(s), std::string(64, '0'));
  // The low limb becomes 2^51 - 18, still below 2^51, so no carry is needed.
  p.v[0] += 1;
  x25519_fe_tobytes(s, p);
  EXPECT_EQ(to_hex(s), "01" + std::string(62, '0'));
  // The sign is the low bit of the reduced value: p + 1 reduces to 1, which is odd, although the
  // unreduced limbs hold an even number.
  EXPECT_EQ(x25519_fe_isnegative(p), 1);
}

}  // namespace
}  // namespace tev_primitives::ed25519
