/*
 * Checks the key ciphers and key derivations against exact results. Each test builds a Kdf from a
 * fixed passphrase, salt or IV, runs a cipher in place over a predictable buffer, and compares the
 * bytes or the Error. CTR output and the legacy MD5 derivation are checked against direct OpenSSL
 * calls, while AES-256-GCM is checked by a round trip. Several tests pass one buffer through
 * successive calls, so they also depend on failed calls leaving it unchanged.
 */
#include "ssh/tev-openssh-keys/cipher.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "foundation/tev-log/loggable.h"
#include "ssh/tev-ssh-testing/oracle.h"

namespace tev_openssh_keys::cipher {
namespace {

using tev_ssh_testing::bytes_of;

const std::vector<std::uint8_t> kPass = bytes_of("pw");
const std::vector<std::uint8_t> kSalt(16, 0x42);

// Byte i is i * 7 + 3 modulo 256: 3, 10, 17, up to 255 at i = 36, then 6. As 7 is odd, no value
// repeats within 256 bytes, so swapped or shifted blocks show up. Tests call it again with the
// same length to get the original contents back.
std::vector<std::uint8_t> pattern(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return v;
}

// OpenSSL run directly, as the reference for the unauthenticated modes.
std::vector<std::uint8_t> evp_transform(const EVP_CIPHER* c, bool enc, std::span<const std::uint8_t> key,
                                        std::span<const std::uint8_t> iv, std::vector<std::uint8_t> data) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EXPECT_EQ(EVP_CipherInit_ex(ctx, c, nullptr, key.data(), iv.data(), enc ? 1 : 0), 1);
  // Without padding, the update call alone outputs every whole block, so no final call is needed.
  // With it, a CBC decryption would hold back the last block.
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  int len = 0;
  // Input and output are the same buffer, which is this function's own copy; the caller's bytes
  // stay as they were.
  EXPECT_EQ(EVP_CipherUpdate(ctx, data.data(), &len, data.data(), static_cast<int>(data.size())), 1);
  EVP_CIPHER_CTX_free(ctx);
  return data;
}

TEST(CipherTest, ElevenCiphersByExactName) {
  struct Row {
    std::string_view name, debug;
    std::size_t block;
  };
  const Row rows[] = {
      {"none", "NoCipher", 8},
      {"aes128-cbc", "Aes128Cbc", 16},
      {"aes192-cbc", "Aes192Cbc", 16},
      {"aes256-cbc", "Aes256Cbc", 16},
      {"aes128-ctr", "Aes128Ctr", 16},
      {"aes192-ctr", "Aes192Ctr", 16},
      {"aes256-ctr", "Aes256Ctr", 16},
      {"aes128-gcm@openssh.com", "Aes128Gcm", 16},
      {"aes256-gcm@openssh.com", "Aes256Gcm", 16},
      {"chacha20-poly1305@openssh.com", "Chacha20Poly1305", 8},
      {"3des-cbc", "TripleDesCbc", 8},
  };
  // Equal counts, together with the lookup of every distinct row below, show that the table lacks
  // no cipher.
  ASSERT_EQ(all_ciphers().size(), std::size(rows));
  for (const Row& r : rows) {
    const Cipher* c = find_cipher(r.name);
    ASSERT_NE(c, nullptr) << r.name;
    EXPECT_EQ(c->name(), r.name);
    EXPECT_EQ(c->debug_name(), r.debug);
    EXPECT_EQ(tev_log::to_log_string(*c), r.debug);
    EXPECT_EQ(c->block_size(), r.block) << r.name;
  }
  for (std::string_view wrong : {"AES128-CBC", "aes128-cbc ", "", "aes256-gcm", "3des"}) {
    EXPECT_EQ(find_cipher(wrong), nullptr) << wrong;
  }
  // NoCipher drops the salt and gives the None derivation, whereas a keyed cipher keeps it and
  // uses the default 32 rounds.
  EXPECT_EQ(no_cipher().bcrypt(kSalt), Kdf::none());
  EXPECT_EQ(aes256_gcm().bcrypt(kSalt), Kdf::bcrypt(kSalt, 32));
  EXPECT_EQ(tev_log::to_log_string(Kdf::bcrypt(kSalt, 16)), "Bcrypt { rounds: 16 }");
}

TEST(CipherTest, DeriveKeyRules) {
  EXPECT_EQ(Kdf::none().derive_key(kPass, 16, 16).error(), Error::invalid_data("expected kdf"));
  EXPECT_EQ(Kdf::bcrypt(kSalt, 4).derive_key(std::nullopt, 16, 16).error(), Error::decrypting());
  EXPECT_EQ(Kdf::pkcs1(pattern(16)).derive_key(std::nullopt, 16, 16).error(), Error::decrypting());
  // The passphrase is present here, so the refusal comes from bcrypt-pbkdf itself: first for zero
  // rounds, then for an empty salt.
  EXPECT_EQ(Kdf::bcrypt(kSalt, 0).derive_key(kPass, 16, 16).error(),
            Error::invalid_data("failed to derive decryption key and iv"));
  EXPECT_EQ(Kdf::bcrypt({}, 4).derive_key(kPass, 16, 16).error(),
            Error::invalid_data("failed to derive decryption key and iv"));
  // The Pkcs1 IV must have the cipher's IV length and at least 8 bytes.
  EXPECT_EQ(Kdf::pkcs1(pattern(8)).derive_key(kPass, 16, 16).error(), Error::invalid_data("Invalid IV"));
  // The IV length matches the requested 4 bytes, so only the 8-byte minimum can reject it. The
  // case above is the reverse: 8 bytes are enough for the salt but do not match 16.
  EXPECT_EQ(Kdf::pkcs1(pattern(4)).derive_key(kPass, 24, 4).error(), Error::invalid_data("Invalid IV"));

  // EVP_BytesToKey(MD5, one iteration, salt = first 8 IV bytes), then the whole IV.
  const auto iv = pattern(16);
  auto derived = Kdf::pkcs1(iv).derive_key(kPass, 32, 16);
  ASSERT_TRUE(derived.has_value());
  std::uint8_t key[32], ref_iv[16];
  // The return value is the key length, 32, which takes two 16-byte MD5 digests. OpenSSL derives
  // ref_iv as well, but it is not compared because Pkcs1 takes its IV from the document.
  ASSERT_EQ(EVP_BytesToKey(EVP_aes_256_cbc(), EVP_md5(), iv.data(), kPass.data(), static_cast<int>(kPass.size()), 1,
                           key, ref_iv),
            32);
  EXPECT_TRUE(std::equal(key, key + 32, derived->span().begin()));
  EXPECT_TRUE(std::equal(iv.begin(), iv.end(), derived->span().begin() + 32));
}

TEST(CipherTest, CbcNeedsWholeBlocksCtrDoesNot) {
  // One round is the lowest count that is accepted, which keeps the derivation quick.
  const Kdf kdf = Kdf::bcrypt(kSalt, 1);
  auto data = pattern(20);
  // 20 bytes are one 16-byte block and 4 left over. The CTR call below reuses this buffer and
  // expects it to still hold the pattern.
  EXPECT_EQ(aes128_cbc().decrypt(data, kdf, kPass, {}).error(), Error::decrypting());

  const Cipher* ctr = find_cipher("aes128-ctr");
  ASSERT_TRUE(ctr->decrypt(data, kdf, kPass, {}).has_value());
  // The result is 32 bytes: the key in the first 16, the IV in the rest.
  auto derived = kdf.derive_key(kPass, 16, 16);
  const auto expected = evp_transform(EVP_aes_128_ctr(), false, derived->span().first(16),
                                      derived->span().subspan(16), pattern(20));
  EXPECT_EQ(data, expected);
  EXPECT_NE(data, pattern(20));
}

TEST(CipherTest, CtrCarriesIntoTheWholeCounterBlock) {
  // An IV whose low eight bytes are all FF: the second block's counter
  // carries into the high half, as OpenSSL (and OpenSSH) count.
  std::vector<std::uint8_t> iv(16, 0xFF);
  // The high half ends in 10, so adding one to the counter clears the eight low FF bytes and turns
  // that 10 into 11, where the carry stops.
  iv[0] = 0x01;
  iv[7] = 0x10;
  // Pkcs1 uses the given IV as it is, so the test can pick the starting counter; bcrypt would
  // derive one.
  const Kdf kdf = Kdf::pkcs1(iv);
  // find the key this Kdf gives, then compare with EVP over three blocks.
  auto derived = kdf.derive_key(kPass, 16, 16);
  ASSERT_TRUE(derived.has_value());
  // Zero plaintext: the outputs are the keystreams.
  std::vector<std::uint8_t> data(48, 0);
  ASSERT_TRUE(find_cipher("aes128-ctr")->decrypt(data, kdf, kPass, {}).has_value());
  EXPECT_EQ(data, evp_transform(EVP_aes_128_ctr(), false, derived->span().first(16), iv,
                                std::vector<std::uint8_t>(48, 0)));
  // A counter that wrapped only its low half would use E(high half || 0) for
  // the second block.
  std::vector<std::uint8_t> wrapped_iv = iv;
  std::fill(wrapped_iv.begin() + 8, wrapped_iv.end(), 0);
  const auto wrapped = evp_transform(EVP_aes_128_ctr(), false, derived->span().first(16), wrapped_iv,
                                     std::vector<std::uint8_t>(16, 0));
  EXPECT_FALSE(std::equal(data.begin() + 16, data.begin() + 32, wrapped.begin()));
}

TEST(CipherTest, TagRulesComeFirst) {
  const Kdf kdf = Kdf::bcrypt(kSalt, 1);
  auto data = pattern(16);
  const auto tag = pattern(16);
  EXPECT_EQ(no_cipher().decrypt(data, Kdf::none(), std::nullopt, tag).error(),
            Error::invalid_data("Unexpected authenticated data"));
  EXPECT_EQ(aes128_cbc().decrypt(data, kdf, kPass, tag).error(),
            Error::invalid_data("Unexpected authenticated data"));
  for (std::string_view name : {"aes128-gcm@openssh.com", "aes256-gcm@openssh.com", "chacha20-poly1305@openssh.com"}) {
    const Cipher* c = find_cipher(name);
    EXPECT_EQ(c->decrypt(data, kdf, kPass, {}).error(), Error::invalid_data("Missing authenticated data")) << name;
    // One byte either side of the 16-byte tag: a wrong length counts as a failed decryption, not
    // as a missing tag.
    for (std::size_t len : {15u, 17u}) {
      EXPECT_EQ(c->decrypt(data, kdf, kPass, pattern(len)).error(), Error::decrypting()) << name << " " << len;
    }
    EXPECT_EQ(c->decrypt(data, kdf, kPass, tag).error(), Error::decrypting()) << name;  // wrong tag
    EXPECT_EQ(data, pattern(16)) << name;  // untouched on failure
  }
}

TEST(CipherTest, NoCipherRules) {
  auto data = pattern(8);
  EXPECT_TRUE(no_cipher().decrypt(data, Kdf::none(), std::nullopt, {}).has_value());
  EXPECT_EQ(data, pattern(8));
  EXPECT_EQ(no_cipher().decrypt(data, Kdf::none(), kPass, {}).error(), Error::decrypting());
  EXPECT_EQ(no_cipher().decrypt(data, Kdf::bcrypt(kSalt, 4), std::nullopt, {}).error(),
            Error::invalid_data("unexpected kdf when cipher is none"));
  // The passphrase is checked before the Kdf: with both unexpected, the error is Decrypting and
  // not the message about the kdf.
  EXPECT_EQ(no_cipher().decrypt(data, Kdf::pkcs1(pattern(8)), kPass, {}).error(), Error::decrypting());
  auto tag = no_cipher().encrypt(data, Kdf::none(), std::nullopt);
  ASSERT_TRUE(tag.has_value());
  // The outer result is success and the inner optional is empty, since this cipher makes no tag.
  EXPECT_FALSE(tag->has_value());
  EXPECT_EQ(no_cipher().encrypt(data, Kdf::bcrypt(kSalt, 4), std::nullopt).error(), Error::encrypting());
}

TEST(CipherTest, Aes256GcmRoundTripAndOtherCiphersDoNotEncrypt) {
  const Kdf kdf = Kdf::bcrypt(kSalt, 2);
  auto data = pattern(48);
  auto tag = aes256_gcm().encrypt(data, kdf, kPass);
  ASSERT_TRUE(tag.has_value());
  ASSERT_TRUE(tag->has_value());
  EXPECT_NE(data, pattern(48));
  // Decryption works in place, so the failing attempt gets a copy and the ciphertext stays intact
  // for the real one.
  auto wrong = data;
  // Another passphrase derives another key and IV, so the tag does not match; the caller sees the
  // same error as for damaged data.
  EXPECT_EQ(aes256_gcm().decrypt(wrong, kdf, bytes_of("px"), **tag).error(), Error::decrypting());
  ASSERT_TRUE(aes256_gcm().decrypt(data, kdf, kPass, **tag).has_value());
  EXPECT_EQ(data, pattern(48));

  const std::vector<std::uint8_t> empty;
  EXPECT_EQ(aes256_gcm().encrypt(data, kdf, std::nullopt).error(), Error::encrypting());
  EXPECT_EQ(aes256_gcm().encrypt(data, kdf, empty).error(), Error::encrypting());
  // A passphrase is given, so the call gets past that check and fails in the derivation.
  EXPECT_EQ(aes256_gcm().encrypt(data, Kdf::none(), kPass).error(), Error::invalid_data("expected kdf"));
  for (const Cipher* c : all_ciphers()) {
    // Comparing addresses works only while the accessors return the same objects that the table
    // lists.
    if (c == &aes256_gcm() || c == &no_cipher()) continue;
    EXPECT_EQ(c->encrypt(data, kdf, kPass).error(), Error::not_implemented()) << c->name();
    // The missing passphrase is reported ahead of the lack of encryption support.
    EXPECT_EQ(c->encrypt(data, kdf, std::nullopt).error(), Error::encrypting()) << c->name();
  }
}

TEST(CipherTest, ErrorLogForms) {
  EXPECT_EQ(tev_log::to_log_string(Error::invalid_data("Invalid IV")), "InvalidData(Invalid IV)");
  EXPECT_EQ(tev_log::to_log_string(Error::decrypting()), "Decrypting");
  EXPECT_EQ(tev_log::to_log_string(Error::encrypting()), "Encrypting");
  EXPECT_EQ(tev_log::to_log_string(Error::not_implemented()), "NotImplemented");
}

}  // namespace
}  // namespace tev_openssh_keys::cipher
