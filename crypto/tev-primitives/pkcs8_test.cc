/*
 * Runs unwrap_key over a table of hand-built documents and compares each result, flattened to a
 * string, with the expected one. The documents are assembled from shared encoded elements, so a
 * row shows just the element that is missing, misplaced or malformed. Since the parser reports its
 * first failing check, several rows pin the order of the checks as well as the refusal itself.
 */
#include "crypto/tev-primitives/pkcs8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "crypto/tev-primitives/der_testing.h"

namespace tev_primitives::pkcs8 {
namespace {

using der_testing::ByteVec;
using der_testing::cat;
using der_testing::from_hex;
using der_testing::to_hex;
using der_testing::tlv;

// The constants hold only the content of the identifier, so the SEQUENCE header is added here; for
// RSA that gives 30 0D followed by 13 bytes.
const ByteVec kRsaAlg = tlv(0x30, ByteVec(std::begin(RSA_ENCRYPTION_ALG_ID), std::end(RSA_ENCRYPTION_ALG_ID)));
const ByteVec kEdAlg = tlv(0x30, ByteVec(std::begin(ED25519_ALG_ID), std::end(ED25519_ALG_ID)));
const ByteVec kPrivate = tlv(0x04, from_hex("01 02 03"));
// Encodes as A1 05 03 03 00 AA BB. The 00 is the count of unused bits and is not part of the key,
// hence "aabb" in the expected results.
const ByteVec kPublic = tlv(0xA1, tlv(0x03, from_hex("00 AA BB")));
const ByteVec kAttributes = tlv(0xA0, tlv(0x30, from_hex("05 00")));

// Takes the whole encoded element, tag and length included, so that rows can also supply a wrong
// tag or an overlong value.
ByteVec version(const char* hex) { return from_hex(hex); }
ByteVec doc(std::initializer_list<ByteVec> content) { return tlv(0x30, cat(content)); }

struct Case {
  const char* name;
  ByteVec document;
  io::Bytes alg;
  Version mode;
  // Reason text on failure, or "ok:<public key hex or ->".
  std::string expected;
};

// Success and failure share one string form, so a single comparison covers both. The views in r
// point into c.document, which the caller keeps alive for the whole call.
std::string outcome(const Case& c) {
  auto r = unwrap_key(c.alg, c.mode, c.document);
  if (!r.has_value()) return std::string(r.error().description());
  // Each well-formed row uses kPrivate, so the private key is checked here once and the expected
  // strings need to name only the public key.
  if (to_hex(r.value().private_key) != "010203") return "wrong private key";
  return "ok:" + (r.value().public_key ? to_hex(*r.value().public_key) : std::string("-"));
}

TEST(Pkcs8Test, UnwrapsAndRefusesInTheOrderOfItsChecks) {
  const io::Bytes rsa(RSA_ENCRYPTION_ALG_ID), ed(ED25519_ALG_ID);
  const ByteVec v0 = version("02 01 00"), v1 = version("02 01 01");
  // Neighbouring rows mark the boundaries between reasons. Version 128 (00 80) still reads as a
  // small integer and is then unsupported, while 256 (01 00) does not fit and counts as bad
  // encoding. A version 1 field under V1Only gives VersionNotSupported when the algorithm matches
  // but WrongAlgorithm when it does not. A public key after version 0 is refused as leftover bytes
  // of the SEQUENCE.
  const Case cases[] = {
      {"v1 rsa", doc({v0, kRsaAlg, kPrivate}), rsa, Version::V1Only, "ok:-"},
      {"v1 with attributes", doc({v0, kRsaAlg, kPrivate, kAttributes}), rsa, Version::V1Only, "ok:-"},
      {"v2 ed25519", doc({v1, kEdAlg, kPrivate, kPublic}), ed, Version::V2Only, "ok:aabb"},
      {"v2 with attributes", doc({v1, kEdAlg, kPrivate, kAttributes, kPublic}), ed, Version::V1OrV2, "ok:aabb"},
      {"v1 under V1OrV2", doc({v0, kEdAlg, kPrivate}), ed, Version::V1OrV2, "ok:-"},
      {"version 128", doc({version("02 02 00 80"), kRsaAlg, kPrivate}), rsa, Version::V1Only, "VersionNotSupported"},
      {"version 256", doc({version("02 02 01 00"), kRsaAlg, kPrivate}), rsa, Version::V1Only, "InvalidEncoding"},
      {"version 2", doc({version("02 01 02"), kEdAlg, kPrivate, kPublic}), ed, Version::V1OrV2, "VersionNotSupported"},
      {"negative version", doc({version("02 01 FF"), kRsaAlg, kPrivate}), rsa, Version::V1Only, "InvalidEncoding"},
      {"version not an INTEGER", doc({version("04 01 00"), kRsaAlg, kPrivate}), rsa, Version::V1Only,
       "InvalidEncoding"},
      {"v2 under V1Only", doc({v1, kRsaAlg, kPrivate, kPublic}), rsa, Version::V1Only, "VersionNotSupported"},
      {"v1 under V2Only", doc({v0, kEdAlg, kPrivate}), ed, Version::V2Only, "VersionNotSupported"},
      {"wrong algorithm checked before version", doc({v1, kEdAlg, kPrivate, kPublic}), rsa, Version::V1Only,
       "WrongAlgorithm"},
      {"rsa without NULL", doc({v0, tlv(0x30, from_hex("06 09 2A 86 48 86 F7 0D 01 01 01")), kPrivate}), rsa,
       Version::V1Only, "WrongAlgorithm"},
      {"algorithm not a SEQUENCE", doc({v0, tlv(0x31, from_hex("06 03 2B 65 70")), kPrivate}), ed, Version::V1OrV2,
       "InvalidEncoding"},
      {"private key not an OCTET STRING", doc({v0, kRsaAlg, tlv(0x03, from_hex("00 01"))}), rsa, Version::V1Only,
       "InvalidEncoding"},
      {"malformed attributes", doc({v0, kRsaAlg, kPrivate, from_hex("A0 05 00")}), rsa, Version::V1Only,
       "InvalidEncoding"},
      {"v1 followed by a public key", doc({v0, kRsaAlg, kPrivate, kPublic}), rsa, Version::V1Only, "InvalidEncoding"},
      {"v2 missing public key", doc({v1, kEdAlg, kPrivate}), ed, Version::V2Only, "PublicKeyIsMissing"},
      {"v2 missing public key after attributes", doc({v1, kEdAlg, kPrivate, kAttributes}), ed, Version::V2Only,
       "PublicKeyIsMissing"},
      {"public key in primitive [1]", doc({v1, kEdAlg, kPrivate, tlv(0x81, from_hex("00 AA BB"))}), ed,
       Version::V2Only, "InvalidEncoding"},
      {"public key implicit 81 BIT STRING content", doc({v1, kEdAlg, kPrivate, tlv(0x81, tlv(0x03, from_hex("00 AA")))}),
       ed, Version::V2Only, "InvalidEncoding"},
      {"public key with unused bits", doc({v1, kEdAlg, kPrivate, tlv(0xA1, tlv(0x03, from_hex("01 AA")))}), ed,
       Version::V2Only, "InvalidEncoding"},
      {"empty BIT STRING", doc({v1, kEdAlg, kPrivate, tlv(0xA1, tlv(0x03, {}))}), ed, Version::V2Only,
       "InvalidEncoding"},
      {"[1] with extra bytes", doc({v1, kEdAlg, kPrivate, tlv(0xA1, cat({tlv(0x03, from_hex("00 AA")), from_hex("00")}))}),
       ed, Version::V2Only, "InvalidEncoding"},
      {"element after public key", doc({v1, kEdAlg, kPrivate, kPublic, from_hex("05 00")}), ed, Version::V2Only,
       "InvalidEncoding"},
      {"byte after outer SEQUENCE", cat({doc({v0, kRsaAlg, kPrivate}), from_hex("00")}), rsa, Version::V1Only,
       "InvalidEncoding"},
      {"outer not a SEQUENCE", tlv(0x31, cat({v0, kRsaAlg, kPrivate})), rsa, Version::V1Only, "InvalidEncoding"},
      {"truncated", from_hex("30 05 02 01 00"), rsa, Version::V1Only, "InvalidEncoding"},
      {"empty", ByteVec{}, rsa, Version::V1Only, "InvalidEncoding"},
  };
  // EXPECT_EQ does not stop the loop, so one run reports each failing row by its name.
  for (const Case& c : cases) EXPECT_EQ(outcome(c), c.expected) << c.name;
}

}  // namespace
}  // namespace tev_primitives::pkcs8
