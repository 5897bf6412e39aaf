// Encrypting new files and checking and decrypting downloaded ones.
#include "model/tev-model-item/document_attributes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypto/tev-crypto-aes/testing/gcm_vectors.h"
#include "crypto/tev-crypto/helpers.h"

namespace tev_model_item {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = tev_crypto::Error::Kind;

tev::SecretBytes secret(const Bytes& b) { return tev::SecretBytes(std::span<const std::uint8_t>(b)); }
Bytes bytes_of(const tev::SecretBytes& b) { return Bytes(b.span().begin(), b.span().end()); }

// A repeatable pattern: byte i is i * 7 + 3 modulo 256, giving 3, 10, 17 and so on, and wrapping
// at i = 37 to 6. Neighbouring bytes differ, so content that comes back shifted or cut does not
// compare equal.
Bytes content_of_size(std::size_t n) {
  Bytes out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return out;
}

// Encrypts a copy of `content`, so the caller can still compare its own bytes with what decryption
// returns.
NewDocument encrypt(const Bytes& content, std::string_view name = "file.bin") {
  auto made = DocumentAttributes::encrypt_new_document(name, secret(content));
  EXPECT_TRUE(made.has_value());
  return std::move(made).value();
}

// Round trip over sizes chosen around the 16-byte AES block: nothing, one byte, one below, exactly
// one and one above a block, then many blocks. The recorded attributes are checked before
// decryption, so a wrong size or hash is reported apart from a failed opening.
TEST(ModelDocumentFiles, EncryptsAndDecryptsEverySize) {
  for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 4096u}) {
    SCOPED_TRACE(size);
    const Bytes content = content_of_size(size);
    NewDocument doc = encrypt(content, "notes.txt");
    const DocumentAttributes& a = doc.attributes;
    EXPECT_EQ(doc.encrypted.size(), size + 16);
    EXPECT_EQ(a.unencrypted_size, size);
    EXPECT_EQ(a.encrypted_size, size + 16);
    EXPECT_EQ(a.file_name, "notes.txt");
    // Hashing the upload bytes again shows that the stored hash was taken after encryption, not
    // over the plain content.
    EXPECT_EQ(a.integrity_hash, tev_crypto::digest::sha256(doc.encrypted.span()));
    // New files get the 12-byte nonce; the 16-byte legacy form occurs here only in the outside
    // vectors below.
    EXPECT_FALSE(a.nonce.is_legacy());
    EXPECT_EQ(a.nonce.bytes().size(), 12u);
    ASSERT_TRUE(a.encryption_key.has_value());
    EXPECT_EQ(a.encryption_key->key_id().text().size(), 26u);
    EXPECT_FALSE(a.signing_key.has_value());
    EXPECT_FALSE(a.document_id.has_value());

    // decrypt() takes its buffer by value and works in place, so it gets a clone and `doc` keeps
    // its encrypted bytes.
    auto plain = a.decrypt(doc.encrypted.clone());
    ASSERT_TRUE(plain.has_value());
    // The tag alone decrypts to empty content, not to nothing.
    ASSERT_TRUE(plain->has_value());
    EXPECT_EQ(bytes_of(**plain), content);
  }
}

// Both the key and the nonce are made anew for each call, so equal content yields unrelated
// results. The hash differs too because it is taken over the encrypted bytes; two uploads of one
// file can't be matched by it.
TEST(ModelDocumentFiles, TwoEncryptionsOfOneContentDiffer) {
  const Bytes content = content_of_size(64);
  NewDocument a = encrypt(content);
  NewDocument b = encrypt(content);
  EXPECT_NE(a.attributes.encryption_key, b.attributes.encryption_key);
  EXPECT_NE(a.attributes.encryption_key->key_id(), b.attributes.encryption_key->key_id());
  EXPECT_NE(a.attributes.nonce, b.attributes.nonce);
  EXPECT_NE(bytes_of(a.encrypted), bytes_of(b.encrypted));
  EXPECT_NE(a.attributes.integrity_hash, b.attributes.integrity_hash);
}

// Runs decrypt() through a table that pairs attribute variants with downloads. The variants switch
// off the hash check, the key or both, which shows the order of the steps: empty input, then hash,
// then missing key, then the cipher.
TEST(ModelDocumentFiles, DecryptionCases) {
  const Bytes content = content_of_size(40);
  const NewDocument doc = encrypt(content);
  const Bytes encrypted = bytes_of(doc.encrypted);
  // The 40 content bytes encrypt to 56: index 5 lies in the ciphertext, while the last byte, index
  // 55, belongs to the tag. Both changes must be caught by the cipher when there is no hash.
  Bytes flipped = encrypted;
  flipped[5] ^= 0x01;
  Bytes flipped_tag = encrypted;
  flipped_tag.back() ^= 0x80;

  DocumentAttributes no_hash = doc.attributes;
  no_hash.integrity_hash.clear();
  DocumentAttributes no_key = doc.attributes;
  no_key.encryption_key.reset();
  // Leaves 31 of the hash's 32 bytes, a correct prefix, so this case fails on the length
  // comparison and not on a differing byte.
  DocumentAttributes short_hash = doc.attributes;
  short_hash.integrity_hash.pop_back();
  // Starts from the copy that already lost its key, so neither the hash nor the cipher looks at
  // the bytes and even a flipped download gives nothing instead of an error.
  DocumentAttributes no_key_no_hash = no_key;
  no_key_no_hash.integrity_hash.clear();

  enum class Want { Content, Nothing, HashMismatch, GcmFailure };
  struct Case {
    const char* name;
    const DocumentAttributes* attributes;
    Bytes downloaded;
    Want want;
  };
  // The cases hold pointers to the attribute variants above, so those locals have to outlive the
  // table.
  const Case cases[] = {
      {"intact", &doc.attributes, encrypted, Want::Content},
      {"empty download", &doc.attributes, {}, Want::Nothing},
      {"empty download, no key", &no_key, {}, Want::Nothing},
      {"no hash: no check", &no_hash, encrypted, Want::Content},
      {"flipped byte with hash", &doc.attributes, flipped, Want::HashMismatch},
      {"flipped byte without hash", &no_hash, flipped, Want::GcmFailure},
      {"flipped tag without hash", &no_hash, flipped_tag, Want::GcmFailure},
      {"shorter than the tag", &no_hash, Bytes(encrypted.begin(), encrypted.begin() + 15), Want::GcmFailure},
      {"hash of another length", &short_hash, encrypted, Want::HashMismatch},
      {"no key after the hash passed", &no_key, encrypted, Want::Nothing},
      // The hash is checked before the missing key is noticed.
      {"no key, hash differs", &no_key, flipped, Want::HashMismatch},
      {"no key, no hash", &no_key_no_hash, flipped, Want::Nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // secret() copies the bytes, so in-place decryption can't change the table's entry.
    auto got = c.attributes->decrypt(secret(c.downloaded));
    switch (c.want) {
      case Want::Content:
        ASSERT_TRUE(got.has_value());
        ASSERT_TRUE(got->has_value());
        EXPECT_EQ(bytes_of(**got), content);
        break;
      // Nothing is a success holding an empty optional. It must stay distinct both from an error
      // and from a present but empty content.
      case Want::Nothing:
        ASSERT_TRUE(got.has_value());
        EXPECT_FALSE(got->has_value());
        break;
      case Want::HashMismatch:
        ASSERT_FALSE(got.has_value());
        EXPECT_EQ(got.error().kind(), Kind::DecryptionHashMismatch);
        break;
      case Want::GcmFailure:
        ASSERT_FALSE(got.has_value());
        EXPECT_EQ(got.error().kind(), Kind::GcmFailedToDecrypt);
        break;
    }
  }
}

// Decryption of outside vectors: key, nonce (12 or 16 bytes) and
// ciphertext-plus-tag, no additional data.
TEST(ModelDocumentFiles, DecryptsWycheproofVectors) {
  // In bytes these are nonces of 12 and 16, the two lengths DecryptionNonce has to accept; 128
  // bits is the one reported as legacy.
  for (std::size_t iv_bits : {96u, 128u}) {
    const auto vectors = tev_crypto_aes::testing::load_gcm_vectors(iv_bits);
    // Without this check an empty vector list would let the test pass with nothing decrypted.
    ASSERT_GE(vectors.size(), 10u);
    for (const auto& v : vectors) {
      SCOPED_TRACE(v.id);
      auto key = tev_crypto_item_keys::ItemDocumentEncryptionKey::construct_from_item(
          tev_jose::jwk::common::KeyAlgorithm::A256GCM, tev_crypto_kid::KeyId::from_cow("k"), v.key);
      ASSERT_TRUE(key.has_value());
      auto nonce = tev_crypto_nonce::DecryptionNonce::try_from(v.iv);
      ASSERT_TRUE(nonce.has_value());
      EXPECT_EQ(nonce->is_legacy(), iv_bits == 128);
      // The hash is computed from the vector's own sealed bytes, valid or not, so the integrity
      // check passes and the outcome rests on the cipher. With a fixed hash, invalid vectors could
      // stop at DecryptionHashMismatch and never test the tag.
      DocumentAttributes attributes{.encryption_key = DocumentEncryptionKey(std::move(key).value()),
                                    .signing_key = std::nullopt,
                                    .file_name = "v",
                                    .integrity_hash = tev_crypto::digest::sha256(v.sealed),
                                    .document_id = std::nullopt,
                                    .unencrypted_size = v.msg.size(),
                                    .encrypted_size = v.sealed.size(),
                                    .nonce = *nonce};
      auto got = attributes.decrypt(secret(v.sealed));
      if (v.valid) {
        ASSERT_TRUE(got.has_value());
        ASSERT_TRUE(got->has_value());
        EXPECT_EQ(bytes_of(**got), v.msg);
      } else {
        // An invalid vector has to end in an error; returning an empty optional would hide the
        // failed authentication.
        ASSERT_FALSE(got.has_value());
        EXPECT_EQ(got.error().kind(), Kind::GcmFailedToDecrypt);
      }
    }
  }
}

}  // namespace
}  // namespace tev_model_item
