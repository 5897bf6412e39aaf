/*
 * Tests uploads, downloads and the size rules over an in-memory transport, where each request can
 * be looked at as it was sent. The fixture plays the server: its fields hold the scripted upload
 * reply, the raw bytes for downloads and an optional failing status, and a test sets them before
 * it calls the client. OpenSSL seals and opens the file contents independently of the code under
 * test. Sealing a file also loads its bytes into the server, so any change to those bytes has to
 * come after that call.
 */
#include "sdk/tev-sdk-decrypted-item-api/item_files.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crypto/tev-crypto-rsa/testing/openssl_fixtures.h"
#include "foundation/tev-async/block_on.h"
#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-decrypted-item-api/testing/fake_vq_client.h"

namespace tev_sdk_decrypted_item_api {
namespace {

namespace fx = tev_crypto_rsa::testing;
using tev_model_item::DocumentAttributes;
using tev_sdk_http_fetcher::HttpRequest;
using tev_sdk_vq_client::testing::FakeHttpFetcher;
using tev_sdk_vq_client::testing::header;
using Reply = FakeHttpFetcher::Reply;

std::string error_text(const Error& e) { return tev_log::to_log_string(e); }

// Calls OpenSSL directly, so the expected digests do not come from the code being tested.
std::vector<std::uint8_t> sha256(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> digest(SHA256_DIGEST_LENGTH);
  SHA256(bytes.data(), bytes.size(), digest.data());
  return digest;
}

// The bytes run 3, 10, 17 and so on, repeating after 256, so a shift or a cut shows in a
// comparison.
tev::SecretBytes pattern(std::size_t n) {
  tev::SecretBytes out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return out;
}

// A file server over the in-memory transport: the upload answers the
// scripted reply sealed with the session; downloads answer `stored` raw.
class ItemFilesTest : public ::testing::Test {
 protected:
  // Each request is answered from the fixture's fields as they are at that moment, so a test can
  // change them between two calls.
  ItemFilesTest() {
    fetcher->set_reply([this](const HttpRequest& r, std::size_t) { return answer(r); });
  }

  Reply answer(const HttpRequest& r) {
    // A status other than 0 comes first and fails every request, whatever its path.
    if (status != 0) return tev::Err(tev_sdk_http_fetcher::Error(tev_sdk_http_fetcher::Error::Status{status}));
    // The path must match exactly: "/api/v3/file" is the upload, while "/api/v3/file/f1" and
    // "/api/v2/file/v1/i1/f1" are downloads and get the raw bytes.
    if (tev_url::Url::parse(r.url).value().path() != "/api/v3/file") return Reply(stored);
    return server.sealed(upload_reply);
  }

  static std::string path(const HttpRequest& r) { return testing::FakeVqClient::path(r); }

  // Attributes of a file sealed by OpenSSL under a key of the test's own.
  DocumentAttributes sealed_file(std::span<const std::uint8_t> content, bool with_signing_key) {
    // Besides returning attributes, this replaces what the server serves. The key and nonce stay
    // the same within a test, so sealing the same content again gives the same bytes, and
    // attributes made earlier still fit them.
    DocumentAttributes a{.nonce = tev_crypto_nonce::DecryptionNonce::try_from(iv).value()};
    a.encryption_key.emplace(tev_crypto_item_keys::ItemDocumentEncryptionKey::construct_from_item(
                                 tev_jose::jwk::common::KeyAlgorithm::A256GCM,
                                 tev_crypto_kid::KeyId::from_text("fk"), file_key)
                                 .value());
    if (with_signing_key) {
      // The file's own key serves as the signing key here: the download looks only at whether
      // there is one, not at its value.
      a.signing_key.emplace(tev_crypto_item_keys::ItemDocumentSigningKey::construct_from_item(
          tev_crypto_kid::KeyId::from_text("sk"), tev::SecretBytes(std::span<const std::uint8_t>(file_key))));
    }
    a.file_name = "notes.txt";
    a.document_id = tev_uuid::Uuid<tev_uuid::File>("f1");
    // The result is the encrypted content and its 16-byte tag, so 300 bytes become 316.
    const fx::Bytes sealed = fx::gcm_seal(file_key, iv, content);
    stored.assign(sealed.begin(), sealed.end());
    // The hash covers the sealed bytes, not the plain ones, so it can be checked before anything
    // is decrypted.
    a.integrity_hash = sha256(sealed);
    a.unencrypted_size = content.size();
    a.encrypted_size = sealed.size();
    return a;
  }

  tev::Result<tev::SecretBytes, Error> download(const DocumentAttributes& a) {
    return tev_async::block_on(
        client->get_file_content(a, VaultUuid("v1"), tev_uuid::Uuid<tev_uuid::Item>("i1")));
  }

  // The order of these fields matters, as members are initialized from top to bottom: fetcher and
  // client are built from server, and upload_reply from server_signing_key.
  testing::FakeVqClient server;
  std::shared_ptr<FakeHttpFetcher> fetcher = server.fetcher;
  std::unique_ptr<DecryptedItemClient> client = std::make_unique<DecryptedItemClient>(server.vq, nullptr);
  fx::Bytes server_signing_key = fx::random_bytes(32);
  std::string upload_reply = R"({"fileId":"srvfile1","signingKey":{"kty":"oct","kid":"srvfile1","k":")" +
                             fx::b64url(server_signing_key) + R"(","ext":true}})";
  // Zero means that requests are answered normally.
  std::uint16_t status = 0;
  tev_sdk_http_fetcher::Bytes stored;
  fx::Bytes file_key = fx::random_bytes(32);
  fx::Bytes iv = fx::random_bytes(12);
};

// Follows one upload from the plain bytes to the request and on to the returned attributes. The
// values made by the client are checked against the body that was sent, the id and signing key
// against the scripted reply.
TEST_F(ItemFilesTest, UploadSendsTheEncryptedBytesAsTheyAre) {
  const tev::SecretBytes content = pattern(1000);
  auto uploaded = tev_async::block_on(client->upload_file("notes.txt", content.clone()));
  ASSERT_TRUE(uploaded.has_value()) << error_text(uploaded.error());
  const DocumentAttributes& a = *uploaded;

  const auto requests = fetcher->requests();
  ASSERT_EQ(requests.size(), 1u);
  const HttpRequest& r = requests[0];
  EXPECT_EQ(r.method, tev_sdk_http_fetcher::Method::Post);
  EXPECT_EQ(path(r), "/api/v3/file");
  EXPECT_EQ(header(r, "Content-Type"), "application/octet-stream");
  ASSERT_EQ(r.body.size(), 1016u) << "the content and the tag, not an envelope";
  EXPECT_EQ(header(r, "Content-Length"), "1016");

  // OpenSSL opens the body with the returned key and nonce.
  const fx::Bytes opened = fx::gcm_open(a.encryption_key->key().key().to_jwk().k->bytes(), a.nonce.bytes(), r.body);
  // Opening the body with the returned values shows that the attributes really belong to the bytes
  // sent, which a check of the sizes alone would not.
  EXPECT_TRUE(content.equals(opened));
  EXPECT_EQ(a.integrity_hash, sha256(r.body));
  EXPECT_EQ(a.file_name, "notes.txt");
  EXPECT_EQ(a.unencrypted_size, 1000u);
  EXPECT_EQ(a.encrypted_size, 1016u);
  ASSERT_TRUE(a.document_id.has_value());
  EXPECT_EQ(a.document_id->as_str(), "srvfile1");
  ASSERT_TRUE(a.signing_key.has_value());
  EXPECT_EQ(a.signing_key->key_id().text(), "srvfile1");
  const tev_jose::jwk::symmetric::Jwk signing_jwk = a.signing_key->key().to_jwk();
  const fx::Bytes signing_bytes(signing_jwk.k->bytes().begin(), signing_jwk.k->bytes().end());
  EXPECT_EQ(signing_bytes, server_signing_key);
}

// The row with no name and 50,000,001 bytes breaks two rules and must report the size. The two
// small rows show that the name is required whether or not there is content.
TEST_F(ItemFilesTest, UploadChecksLengthThenSizeThenName) {
  const struct {
    const char* name;
    std::size_t size;
    ErrorKind kind;  // Internal: uploads
  } cases[] = {
      {"big", 50'000'001, ErrorKind::FileTooLarge},
      {"", 50'000'001, ErrorKind::FileTooLarge},
      {"", 0, ErrorKind::FileWithoutName},
      {"", 5, ErrorKind::FileWithoutName},
  };
  for (const auto& c : cases) {
    auto r = tev_async::block_on(client->upload_file(c.name, tev::SecretBytes(c.size)));
    ASSERT_FALSE(r.has_value()) << c.name << " " << c.size;
    EXPECT_EQ(r.error().kind(), c.kind) << c.name << " " << c.size;
  }
  EXPECT_TRUE(fetcher->requests().empty()) << "refused before anything is sent";
  EXPECT_EQ(error_text(Error::file_too_large()), "cannot upload or download files larger than 50MB");

  // Lengths beyond 32 bits are checked before the size limit.
  EXPECT_EQ(internal::check_upload_length(std::uint64_t{1} << 32).error(),
            Error::internal("file content size conversion failed"));
  // One less fits 32 bits, so it passes the first check and is refused by the size limit instead.
  EXPECT_EQ(internal::check_upload_length((std::uint64_t{1} << 32) - 1).error(), Error::file_too_large());
  EXPECT_EQ(internal::check_upload_length(50'000'001).error(), Error::file_too_large());
  EXPECT_TRUE(internal::check_upload_length(50'000'000).has_value());

  // Both ends of the allowed range are sent, with 16 and 50,000,016 bytes as their encrypted
  // lengths.
  for (std::size_t size : {std::size_t{0}, std::size_t{50'000'000}}) {
    auto r = tev_async::block_on(client->upload_file("f.bin", tev::SecretBytes(size)));
    ASSERT_TRUE(r.has_value()) << size << ": " << error_text(r.error());
    EXPECT_EQ(r->unencrypted_size, size);
    EXPECT_EQ(header(fetcher->requests().back(), "Content-Length"), std::to_string(size + 16));
  }
}

TEST_F(ItemFilesTest, UploadFailures) {
  // The status replaces the scripted reply, so the client sees a failed request and words it as a
  // file operation.
  status = 429;
  auto limited = tev_async::block_on(client->upload_file("a", pattern(3)));
  ASSERT_FALSE(limited.has_value());
  EXPECT_EQ(error_text(limited.error()), "performing a file operation: rate limit exceeded");

  // The blob is stored, but a signing key without "k" gives no attributes.
  status = 0;
  upload_reply = R"({"fileId":"srvfile1","signingKey":{"kty":"oct","kid":"srvfile1"}})";
  auto bad_key = tev_async::block_on(client->upload_file("a", pattern(3)));
  ASSERT_FALSE(bad_key.has_value());
  EXPECT_EQ(bad_key.error().kind(), ErrorKind::Internal);
  EXPECT_EQ(bad_key.error().text().rfind("can't convert to signing key: ", 0), 0u) << bad_key.error().text();

  // With no signing key at all the reply itself can't be read. That fails inside the request,
  // before any key conversion, which is why the text differs from the case above.
  upload_reply = R"({"fileId":"srvfile1"})";
  auto unreadable = tev_async::block_on(client->upload_file("a", pattern(3)));
  ASSERT_FALSE(unreadable.has_value());
  EXPECT_EQ(unreadable.error().kind(), ErrorKind::Internal);
  EXPECT_NE(error_text(unreadable.error()).find("when deserializing HTTP responses"), std::string::npos)
      << error_text(unreadable.error());
}

TEST_F(ItemFilesTest, DownloadRouteFollowsTheSigningKey) {
  const tev::SecretBytes content = pattern(300);
  for (bool signed_file : {true, false}) {
    // The content is the same in both rounds, so the presence of the signing key is the only thing
    // that can change the path.
    const DocumentAttributes a = sealed_file(content.span(), signed_file);
    auto r = download(a);
    ASSERT_TRUE(r.has_value()) << error_text(r.error());
    EXPECT_TRUE(r->equals(content.span()));
    const HttpRequest sent = fetcher->requests().back();
    EXPECT_EQ(sent.method, tev_sdk_http_fetcher::Method::Get);
    EXPECT_EQ(path(sent), signed_file ? "/api/v2/file/v1/i1/f1" : "/api/v3/file/f1");
    EXPECT_EQ(header(sent, "Accept"), "application/octet-stream, application/json");
  }
  // One request for each download: the client does not try the other route.
  EXPECT_EQ(fetcher->requests().size(), 2u);
}

// Each download accepts as many reply bytes as the attributes record; a size
// they do not record, or one no file within the 50 MB bound has, gives that
// bound's encrypted size. A longer reply fails as content that does not match.
TEST_F(ItemFilesTest, DownloadLimitIsTheRecordedEncryptedSize) {
  const tev::SecretBytes content = pattern(300);
  struct Case {
    const char* name;
    std::optional<std::uint64_t> recorded;  // none: the sealed bytes' own size
    std::optional<std::uint64_t> limit;     // none: the sealed bytes' own size
    bool ok;
  };
  // The sealed content is 316 bytes, 300 and the tag. With 0 or a size beyond the bound the limit
  // becomes 50,000,016 and the reply fits. With 315 it is one byte too long and the download
  // fails, although the bytes themselves are intact.
  const Case cases[] = {
      {"recorded", std::nullopt, std::nullopt, true},
      {"not recorded", 0, kMaxEncryptedFileSize, true},
      {"beyond any file", kMaxEncryptedFileSize + 1, kMaxEncryptedFileSize, true},
      {"one byte short of the reply", 315, 315, false},
  };
  for (const auto& c : cases) {
    DocumentAttributes a = sealed_file(content.span(), true);
    ASSERT_EQ(a.encrypted_size, 316u);
    if (c.recorded.has_value()) a.encrypted_size = *c.recorded;
    auto r = download(a);
    // Checked before the outcome, since the failing row sends its request with a limit as well.
    EXPECT_EQ(fetcher->requests().back().max_reply_bytes, c.limit.value_or(316)) << c.name;
    ASSERT_EQ(r.has_value(), c.ok) << c.name;
    if (c.ok) {
      EXPECT_TRUE(r->equals(content.span())) << c.name;
    } else {
      // The client words a reply that is too long as a hash mismatch, the error for content that
      // is not what the attributes describe.
      EXPECT_EQ(error_text(r.error()), "error decrypting file: DecryptionHashMismatch") << c.name;
    }
  }
}

TEST_F(ItemFilesTest, DownloadFailures) {
  const tev::SecretBytes content = pattern(64);
  DocumentAttributes too_large = sealed_file(content.span(), true);
  too_large.unencrypted_size = 50'000'001;
  // Two reasons to refuse at once; the size must win.
  too_large.document_id.reset();
  EXPECT_EQ(download(too_large).error(), Error::file_too_large()) << "before the document id";
  DocumentAttributes no_id = sealed_file(content.span(), true);
  no_id.document_id.reset();
  EXPECT_EQ(download(no_id).error(), Error::internal("file uuid not found"));
  DocumentAttributes outside = sealed_file(content.span(), true);
  // Put into the route as it stands, this id would lead out of the file path. The download must
  // fail without a request.
  outside.document_id = tev_uuid::Uuid<tev_uuid::File>("../x");
  EXPECT_FALSE(download(outside).has_value());
  EXPECT_TRUE(fetcher->requests().empty()) << "none of the three is sent";

  DocumentAttributes exact = sealed_file(content.span(), true);
  // The content is only 64 bytes long. A claimed size of exactly the limit passes, and it is not
  // compared with the length that comes out.
  exact.unencrypted_size = 50'000'000;
  EXPECT_TRUE(download(exact).has_value()) << "the announced size is only a bound";

  // One changed byte fails the integrity check; the key is never used.
  DocumentAttributes corrupted = sealed_file(content.span(), true);
  // The change has to follow sealed_file, which fills the served bytes anew. Index 5 lies within
  // the 64 encrypted bytes, ahead of the tag.
  stored[5] ^= 0x01;
  auto r = download(corrupted);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind(), ErrorKind::Internal);
  EXPECT_EQ(r.error().text().rfind("error decrypting file: ", 0), 0u) << r.error().text();
  // Without an integrity hash the key itself refuses the change.
  corrupted.integrity_hash.clear();
  r = download(corrupted);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().text().rfind("error decrypting file: ", 0), 0u) << r.error().text();

  DocumentAttributes empty = sealed_file(content.span(), true);
  // Again after sealing, so the attributes describe a real file while the server sends an empty
  // body.
  stored.clear();
  EXPECT_EQ(download(empty).error(), Error::internal("missing file encryption key")) << "even with a key";
  // Sealing again refills the server after the clear above, so the missing key is the only thing
  // wrong here.
  DocumentAttributes keyless = sealed_file(content.span(), false);
  keyless.encryption_key.reset();
  EXPECT_EQ(download(keyless).error(), Error::internal("missing file encryption key"));

  // Affects every request from here on. In a file operation a 404 becomes FileNotFound, with a
  // text of its own instead of the prefix seen for 429.
  status = 404;
  auto missing = download(sealed_file(content.span(), false));
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind(), ErrorKind::FileNotFound);
  EXPECT_EQ(error_text(missing.error()), "file couldn't be found");
}

}  // namespace
}  // namespace tev_sdk_decrypted_item_api
