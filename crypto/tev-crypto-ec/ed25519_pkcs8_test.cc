/*
 * Checks the conversions and both readers against keys whose public half OpenSSL computed.
 * generate makes a random key, patched_document lays it out by hand as the 83-byte form, and the
 * tests derive the 85-byte form from that through the conversion under test. Refusals are provoked
 * by changing single bytes or the length of a valid document.
 */
#include "crypto/tev-crypto-ec/ed25519_pkcs8.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <vector>

#include "foundation/tev-log/loggable.h"

namespace tev_crypto_ec {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One key as OpenSSL sees it. The vectors start at 32 bytes because generate lets OpenSSL write
// straight into their storage.
struct OpensslEd25519 {
  Bytes seed = Bytes(32);
  Bytes public_key = Bytes(32);
  Bytes v1_document;  // OpenSSL's own PKCS#8, without the public key
};

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros return void and this function
// returns a value. OpenSSL allocates the DER buffer, since der starts as null, so it is copied out
// and then released with OPENSSL_free.
OpensslEd25519 generate() {
  OpensslEd25519 k;
  EXPECT_EQ(RAND_bytes(k.seed.data(), 32), 1);
  EVP_PKEY* pkey = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, k.seed.data(), 32);
  std::size_t len = 32;
  EXPECT_EQ(EVP_PKEY_get_raw_public_key(pkey, k.public_key.data(), &len), 1);
  PKCS8_PRIV_KEY_INFO* p8 = EVP_PKEY2PKCS8(pkey);
  unsigned char* der = nullptr;
  int n = i2d_PKCS8_PRIV_KEY_INFO(p8, &der);
  k.v1_document.assign(der, der + n);
  OPENSSL_free(der);
  PKCS8_PRIV_KEY_INFO_free(p8);
  EVP_PKEY_free(pkey);
  return k;
}

Bytes patched_document(const OpensslEd25519& k) {
  // The prefix is 16 bytes: SEQUENCE header, version 1, algorithm identifier, then an OCTET STRING
  // of 0x22 = 34 bytes wrapping another of 0x20 = 32, the seed. With 32 + 3 + 32 bytes after it
  // the document has 83.
  Bytes b = {0x30, 0x51, 0x02, 0x01, 0x01, 0x30, 0x05, 0x06, 0x03, 0x2B, 0x65, 0x70, 0x04, 0x22, 0x04, 0x20};
  b.insert(b.end(), k.seed.begin(), k.seed.end());
  b.insert(b.end(), {0x81, 0x21, 0x00});
  b.insert(b.end(), k.public_key.begin(), k.public_key.end());
  return b;
}

template <std::size_t N>
Bytes to_vec(const std::array<std::uint8_t, N>& a) {
  return Bytes(a.begin(), a.end());
}

TEST(Ed25519Pkcs8, TheTwoFormsConvertBackAndForth) {
  const OpensslEd25519 k = generate();
  const Bytes patched = patched_document(k);
  ASSERT_EQ(patched.size(), 83u);
  auto primitives = less_safe_patched_ed25519_pkcs8_to_primitives(patched);
  ASSERT_TRUE(primitives.has_value());
  EXPECT_EQ((*primitives)[1], 0x53);
  // Offsets 48 to 52 cover the rewritten header and the unused-bits byte, which the conversion
  // copies from offset 50 of its input.
  EXPECT_EQ(Bytes(primitives->begin() + 48, primitives->begin() + 53), Bytes({0xA1, 0x23, 0x03, 0x21, 0x00}));
  auto back = less_safe_primitives_ed25519_pkcs8_to_patched(*primitives);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(to_vec(*back), patched);
  auto again = less_safe_patched_ed25519_pkcs8_to_primitives(*back);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(to_vec(*again), to_vec(*primitives));
}

// Each variant breaks one condition of the shape check: the public-key tag at 48, the total length
// (84), and the last OID byte at 11. The closing check feeds the 83-byte form to the opposite
// conversion, which wants 85 bytes.
TEST(Ed25519Pkcs8, ShapesThatDoNotConvert) {
  const Bytes patched = patched_document(generate());
  Bytes wrong_tag = patched;
  wrong_tag[48] = 0xA1;
  Bytes longer = patched;
  longer.push_back(0);
  Bytes other_oid = patched;
  other_oid[11] = 0x71;
  for (const Bytes& b : {wrong_tag, longer, other_oid}) {
    EXPECT_FALSE(less_safe_patched_ed25519_pkcs8_to_primitives(b).has_value());
  }
  EXPECT_FALSE(less_safe_primitives_ed25519_pkcs8_to_patched(patched).has_value());
}

TEST(Ed25519Pkcs8, ImportAcceptsEitherFormAndDerivesOpensslsPublicKey) {
  const OpensslEd25519 k = generate();
  const Bytes patched = patched_document(k);
  const Bytes primitives = to_vec(*less_safe_patched_ed25519_pkcs8_to_primitives(patched));
  for (const Bytes& doc : {patched, primitives}) {
    auto pair = ed25519_from_patched_pkcs8(doc);
    ASSERT_TRUE(pair.has_value()) << doc.size();
    EXPECT_EQ(Bytes(pair->public_key().begin(), pair->public_key().end()), k.public_key);
  }
  // 48 = 16 bytes of prefix + 32 of seed, with no public key. That length has no conversion, so
  // the error expected below comes from the first reading.
  ASSERT_EQ(k.v1_document.size(), 48u);
  auto v1 = ed25519_from_patched_pkcs8(k.v1_document);
  ASSERT_FALSE(v1.has_value());
  EXPECT_EQ(v1.error().description(), "VersionNotSupported");
}

TEST(Ed25519Pkcs8, StandardReaderReadsThe85ByteFormThroughItsConversion) {
  const OpensslEd25519 k = generate();
  const Bytes patched = patched_document(k);
  const Bytes primitives = to_vec(*less_safe_patched_ed25519_pkcs8_to_primitives(patched));
  // The constructed [1] is a DER error of the standard reader.
  auto direct = read_private_key_info(primitives);
  ASSERT_FALSE(direct.has_value());
  EXPECT_EQ(direct.error(), Pkcs8Error::Der);
  auto info = read_private_key_info(patched);
  ASSERT_TRUE(info.has_value());
  ASSERT_TRUE(info->public_key.has_value());
  EXPECT_EQ(Bytes(info->public_key->begin(), info->public_key->end()), k.public_key);

  auto via = from_primitives_pkcs8<PrivateKeyDocument>(primitives);
  auto plain = from_primitives_pkcs8<PrivateKeyDocument>(patched);
  ASSERT_TRUE(via.has_value() && plain.has_value());
  // The 85-byte input comes back as its 83-byte conversion: the document keeps the bytes that were
  // finally read, not those passed in.
  EXPECT_EQ(Bytes(via->as_bytes().begin(), via->as_bytes().end()), patched);
  EXPECT_EQ(Bytes(plain->as_bytes().begin(), plain->as_bytes().end()), patched);

  // Another algorithm: the plain reading, unchanged.
  EVP_PKEY* rsa = EVP_RSA_gen(2048);
  PKCS8_PRIV_KEY_INFO* p8 = EVP_PKEY2PKCS8(rsa);
  unsigned char* der = nullptr;
  int n = i2d_PKCS8_PRIV_KEY_INFO(p8, &der);
  const Bytes rsa_doc(der, der + n);
  OPENSSL_free(der);
  PKCS8_PRIV_KEY_INFO_free(p8);
  EVP_PKEY_free(rsa);
  auto rsa_read = from_primitives_pkcs8<PrivateKeyDocument>(rsa_doc);
  ASSERT_TRUE(rsa_read.has_value());
  EXPECT_EQ(Bytes(rsa_read->as_bytes().begin(), rsa_read->as_bytes().end()), rsa_doc);
  // One missing byte leaves the outer SEQUENCE length larger than the data. The Der error leads to
  // the conversion, which refuses this shape, so the first error stands.
  Bytes truncated(rsa_doc.begin(), rsa_doc.end() - 1);
  auto bad = from_primitives_pkcs8<PrivateKeyDocument>(truncated);
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(tev_log::to_log_string(bad.error()), "Der");
  Bytes v3 = patched;
  // Index 4 is the content byte of the version INTEGER; 2 is above the highest accepted value, 1.
  v3[4] = 0x02;
  auto version = read_private_key_info(v3);
  ASSERT_FALSE(version.has_value());
  EXPECT_EQ(version.error(), Pkcs8Error::UnsupportedVersion);
}

}  // namespace
}  // namespace tev_crypto_ec
