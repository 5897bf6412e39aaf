// Item shares: the trimmed copy of an item, and its two documents sealed with
// the share key (opened here by OpenSSL with a key derived by OpenSSL).
#include "model/tev-item-format/item_share.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "crypto/tev-crypto-muk/testing/openssl_hkdf.h"
#include "crypto/tev-crypto-rsa/testing/openssl_fixtures.h"
#include "crypto/tev-crypto-rsa/testing/wipe_recorder.h"
#include "model/tev-item-format/item.h"
#include "model/tev-model-item/testing/json_text.h"

namespace tev_item_format {
namespace {

using tev_crypto_item_keys::ItemShareSecret;
using tev_json::Json;
using tev_model_item::Item;
using tev_model_item::SectionFieldValue;
using tev_model_item::testing::dump;
namespace fx = tev_crypto_rsa::testing;

std::string key_jwk(const std::string& kid, char fill) {
  return R"({"kty":"oct","kid":")" + kid + R"(","alg":"A256GCM","k":")" +
         tev_model_item::testing::b64url(32, static_cast<std::uint8_t>(fill)) +
         R"(","ext":true,"key_ops":["encrypt","decrypt"]})";
}

// A file's attributes: always a key for decryption, a signing key on request.
std::string file(const std::string& id, bool signing_key) {
  std::string s = R"({"fileName":")" + id + R"(.pdf","documentId":")" + id +
                  R"(","unencryptedSize":10,"encryptedSize":26,"integrityHash":"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8","nonce":"AAECAwQFBgcICQoL","encryptionKey":)" +
                  key_jwk("ek-" + id, 9);
  if (signing_key) s += R"(,"signingKey":)" + key_jwk("sk-" + id, 7);
  return s + "}";
}

// A stored item with every kind of field, a document, files with and without
// signing keys, password history, an icon, values that do not read and
// entries that do not load.
Item stored_item() {
  const std::string overview =
      R"({"title":"Shared","ainfo":"alice","URLs":[{"u":"https://example.com","l":"site"}],"tags":["t"],)"
      R"("icons":{"detail":{"fileId":"iconfile1","nonce":"AAECAwQFBgcICQoL","encryptionKey":)" +
      key_jwk("icon-ek", 3) + R"(,"signingKey":)" + key_jwk("icon-sk", 4) + "}}}";
  const std::string details =
      R"({"notesPlain":"note","password":"pw","passwordHistory":[{"value":"older-secret","time":1700000000}],)"
      R"("documentAttributes":)" + file("doc1", true) +
      R"(,"sections":[{"name":"s1","title":"One","fields":[)"
      R"({"t":"text","n":"text","k":"string","v":"plain"},)"
      R"({"t":"secret","n":"secret","k":"concealed","v":"hidden"},)"
      R"({"t":"one-time","n":"TOTP_code","k":"concealed","v":"otpauth://totp/x?secret=ABC"},)"
      R"({"t":"key","n":"key","k":"sshKey","v":"-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaA==\n-----END OPENSSH PRIVATE KEY-----\n"},)"
      R"({"t":"ref","n":"ref","k":"reference","v":"otheritem1"},)"
      R"({"t":"sso","n":"sso","k":"ssoLogin","v":{"provider":"google"}},)"
      R"({"t":"app","n":"managed","k":"managedApplication","v":{"applicationUuid":"app-1","email":"b@example.com","loginInitiationUrl":"https://sso.example.com"}},)"
      R"({"t":"Widget","n":"widget1","k":"widget","v":{"w":[1,2]}},)"
      R"({"t":"signed file","n":"file1","k":"file","v":)" + file("file1", true) + R"(},)"
      R"({"t":"unsigned file","n":"file2","k":"file","v":)" + file("file2", false) + R"(},)"
      R"({"t":"expires","n":"expires","k":"date","v":1704110460,"a":{"alertAt":"soon"}},)"
      R"({"t":"mail","n":"mail","k":"email","v":"a@b.example","a":{"provider":{"type":"other","data":{}}}},)"
      R"({"k":"string","v":"no id"}]},)"
      R"({"name":"s2","title":"Two","fields":[{"t":"site","n":"site","k":"URL","v":"https://b.example"},)"
      R"({"t":"later file","n":"file3","k":"file","v":)" + file("file3", true) + R"(}]},7]})";
  tev_model_item::ItemMetadata metadata;
  metadata.id = tev_uuid::Uuid<tev_uuid::Item>("shareditem1");
  metadata.category = tev_vq_schema::categories::CategoryKind::Login;
  return Item::from_stored_documents(metadata, tev_model_item::testing::shared(overview),
                                     tev_model_item::testing::shared(details));
}

// Field ids of each section, in order.
std::vector<std::vector<std::string>> field_ids(const Item& item) {
  std::vector<std::vector<std::string>> out;
  for (const auto& section : item.details.sections) {
    out.emplace_back();
    for (const auto& field : section.fields) out.back().push_back(field.id);
  }
  return out;
}

SerializedItem written(const Item& item) {
  auto out = serialize_item(item);
  EXPECT_TRUE(out.has_value());
  return out.has_value() ? std::move(out).value() : SerializedItem{};
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ModelItemShares, TrimKeepsOnlyShareableKindsInOrder) {
  const Item item = stored_item();
  // The stored item loaded what the fixture holds.
  ASSERT_EQ(item.details.sections.size(), 2u);
  ASSERT_EQ(item.details.sections[0].fields.size(), 12u);
  ASSERT_FALSE(item.details.sections[0].unrecognized_fields.empty());
  ASSERT_FALSE(item.details.unrecognized_sections.empty());

  const std::vector<std::vector<std::string>> without_files = {
      {"text", "secret", "TOTP_code", "key", "expires", "mail"}, {"site"}};
  const std::vector<std::vector<std::string>> with_files = {
      {"text", "secret", "TOTP_code", "key", "file1", "expires", "mail"}, {"site", "file3"}};
  for (const bool files_allowed : {false, true}) {
    SCOPED_TRACE(files_allowed);
    const Item trimmed = trim_item_for_sharing(item, files_allowed);
    EXPECT_EQ(field_ids(trimmed), files_allowed ? with_files : without_files);
    EXPECT_TRUE(trimmed.details.unrecognized_sections.empty());
    for (const auto& section : trimmed.details.sections) EXPECT_TRUE(section.unrecognized_fields.empty());
    EXPECT_NE(trimmed.details.sections[0].fields[2].value.get_if<SectionFieldValue::Totp>(), nullptr);
    EXPECT_NE(trimmed.details.sections[0].fields[3].value.get_if<SectionFieldValue::SshKey>(), nullptr);

    const SerializedItem out = written(trimmed);
    const std::string details = dump(out.details);
    const std::string overview = dump(out.overview);
    for (const char* gone : {"otheritem1", "ssoLogin", "managedApplication", "widget", "no id", "passwordHistory",
                             "older-secret"}) {
      EXPECT_FALSE(has(details, gone)) << gone;
    }
    // Two sections, the unloadable entry 7 gone.
    ASSERT_NE(tev_json::get_member(out.details, "sections"), nullptr);
    EXPECT_EQ(tev_json::get_member(out.details, "sections")->size(), 2u);
    EXPECT_FALSE(has(overview, "icons"));
    EXPECT_FALSE(has(overview, "iconfile1"));
    EXPECT_TRUE(has(overview, R"("title":"Shared")"));
    // Read values the model did not hold are not carried into the copy.
    EXPECT_FALSE(has(details, "alertAt"));
    EXPECT_FALSE(has(details, "provider"));
    EXPECT_TRUE(has(details, R"("v":"a@b.example")"));
  }
  // A save of the stored item itself keeps the values it could not read.
  const std::string stored_save = dump(written(item).details);
  EXPECT_TRUE(has(stored_save, R"("alertAt":"soon")"));
  EXPECT_TRUE(has(stored_save, R"("provider":{"type":"other")"));
}

TEST(ModelItemShares, TrimDropsSigningKeysAndKeepsDecryptionKeys) {
  const Item item = stored_item();
  const Item before = item;

  const Item without_files = trim_item_for_sharing(item, false);
  EXPECT_FALSE(without_files.details.document.has_value());
  const std::string no_files = dump(written(without_files).details);
  EXPECT_FALSE(has(no_files, "documentAttributes"));
  EXPECT_FALSE(has(no_files, R"("k":"file")"));

  const Item with_files = trim_item_for_sharing(item, true);
  ASSERT_TRUE(with_files.details.document.has_value());
  EXPECT_FALSE(with_files.details.document->signing_key.has_value());
  EXPECT_EQ(with_files.details.document->encryption_key, item.details.document->encryption_key);
  EXPECT_EQ(with_files.details.document->document_id, item.details.document->document_id);
  const auto& kept_file = *with_files.details.sections[0].fields[4].value.get_if<SectionFieldValue::File>();
  ASSERT_TRUE(kept_file.attributes.has_value());
  EXPECT_FALSE(kept_file.attributes->signing_key.has_value());
  EXPECT_TRUE(kept_file.attributes->encryption_key.has_value());
  EXPECT_EQ(kept_file.attributes->encrypted_size, 26u);
  EXPECT_FALSE(kept_file.attributes->integrity_hash.empty());

  const std::string files = dump(written(with_files).details);
  EXPECT_FALSE(has(files, "signingKey"));
  EXPECT_FALSE(has(files, tev_model_item::testing::b64url(32, 7)));  // the signing key bytes
  for (const char* kid : {"ek-doc1", "ek-file1", "ek-file3"}) EXPECT_TRUE(has(files, kid)) << kid;
  EXPECT_FALSE(has(files, "file2"));

  // The item shared is untouched, its signing keys and history included.
  EXPECT_EQ(item, before);
  EXPECT_TRUE(item.details.document->signing_key.has_value());
  EXPECT_EQ(item.details.password_history.size(), 1u);
  EXPECT_TRUE(item.overview.icon.has_value());
  EXPECT_EQ(item.details.sections[0].fields.size(), 12u);
}

std::array<std::uint8_t, 32> secret_bytes(std::uint8_t first) {
  std::array<std::uint8_t, 32> s{};
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::uint8_t>(first + i);
  return s;
}

ItemShareSecret share_secret(const std::array<std::uint8_t, 32>& bytes) {
  auto secret = ItemShareSecret::from_secret(tev_crypto_item_keys::Secret(bytes));
  EXPECT_TRUE(secret.has_value());
  return std::move(secret).value();
}

// The plain text of an envelope, opened by OpenSSL with the share key it
// derives from the secret itself.
std::string open_with_secret(const std::array<std::uint8_t, 32>& secret, const tev_crypto_jweb::JweB& envelope) {
  const std::vector<std::uint8_t> key =
      tev_crypto_muk::testing::openssl_hkdf(secret, "share_item_encryption_key", 32);
  EXPECT_TRUE(envelope.iv.has_value() && envelope.data.has_value());
  if (!envelope.iv.has_value() || !envelope.data.has_value()) return {};
  EXPECT_EQ(envelope.iv->size(), 12u);
  const fx::Bytes plain = fx::gcm_open(key, *envelope.iv, *envelope.data);
  return std::string(plain.begin(), plain.end());
}

TEST(ModelItemShares, EnvelopesCarryTheShareIdAndOpenToTheTrimmedDocuments) {
  const Item item = stored_item();
  const auto bytes = secret_bytes(0x40);
  for (const bool files_allowed : {false, true}) {
    SCOPED_TRACE(files_allowed);
    ItemShareSecret secret = share_secret(bytes);
    const std::string share_id(secret.share_id().as_str());
    const std::string token = secret.token();
    auto share = to_item_share(item, std::move(secret), files_allowed);
    ASSERT_TRUE(share.has_value());
    EXPECT_EQ(share->uuid.as_str(), share_id);
    EXPECT_EQ(share->token, token);
    EXPECT_EQ(share_id.size(), 26u);
    EXPECT_NE(share->token, share_id);

    const SerializedItem expected = written(trim_item_for_sharing(item, files_allowed));
    for (const auto& [envelope, document] :
         {std::pair{&share->overview, &expected.overview}, std::pair{&share->details, &expected.details}}) {
      EXPECT_EQ(envelope->kid.text(), share_id);
      EXPECT_EQ(envelope->cty, "vq+jwk+json");
      EXPECT_EQ(envelope->enc, tev_jose::jwk::common::KeyAlgorithm::A256GCM);
      EXPECT_EQ(open_with_secret(bytes, *envelope), dump(*document));
    }
    EXPECT_EQ(has(open_with_secret(bytes, share->details), "documentAttributes"), files_allowed);
  }
}

TEST(ModelItemShares, EveryShareHasFreshEnvelopes) {
  const Item item = stored_item();
  auto first = to_item_share(item, share_secret(secret_bytes(1)), true);
  auto same_secret = to_item_share(item, share_secret(secret_bytes(1)), true);
  auto created = ItemShareSecret::create();
  ASSERT_TRUE(created.has_value());
  auto other = to_item_share(item, std::move(created).value(), true);
  ASSERT_TRUE(first.has_value() && same_secret.has_value() && other.has_value());
  // The same secret gives the same ids, but never the same IV twice.
  EXPECT_EQ(first->uuid, same_secret->uuid);
  EXPECT_NE(first->overview.iv, same_secret->overview.iv);
  EXPECT_NE(first->details.iv, same_secret->details.iv);
  EXPECT_NE(first->overview.iv, first->details.iv);
  EXPECT_NE(first->uuid, other->uuid);
  EXPECT_NE(first->token, other->token);
  EXPECT_NE(first->details.data, other->details.data);
  EXPECT_EQ(other->details.kid.text(), other->uuid.as_str());
}

TEST(ModelItemShares, TheSecretIsWipedOnSuccessAndOnFailure) {
  Item unwritable_overview = stored_item();
  unwritable_overview.overview.title = "bad \xff title";
  Item unwritable_details = stored_item();
  unwritable_details.details.notes = "bad \xfe note";
  const struct {
    const char* name;
    Item item;
    bool fails;
  } cases[] = {
      {"written", stored_item(), false},
      {"overview not valid UTF-8", unwritable_overview, true},
      {"details not valid UTF-8", unwritable_details, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ItemShareSecret secret = share_secret(secret_bytes(0x70));
    const void* secret_buffer = secret.secret().bytes().data();
    tev_crypto_rsa::testing::ScopedWipeRecorder wipes;
    auto share = to_item_share(c.item, std::move(secret), true);
    wipes.stop();
    EXPECT_TRUE(wipes.wiped(secret_buffer));
    ASSERT_EQ(share.has_value(), !c.fails);
    if (c.fails) {
      EXPECT_EQ(share.error().kind(), ItemFormatError::Kind::Crypto);
      ASSERT_NE(share.error().crypto_error(), nullptr);
      EXPECT_EQ(share.error().crypto_error()->kind(), tev_crypto::Error::Kind::JsonError);
    }
  }
}

}  // namespace
}  // namespace tev_item_format
