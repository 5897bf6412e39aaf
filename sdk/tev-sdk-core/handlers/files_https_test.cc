// ItemsFilesRead against the loopback server: a download takes no more of a
// reply than the encrypted size the file's attributes record, whatever the
// server sends after it, and a file of exactly that size reads whole.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "sdk/tev-sdk-core/handlers/https_handler_harness.h"
#include "sdk/tev-sdk-core/handlers/result_writers.h"

namespace tev_sdk_core::handlers {
namespace {

using invocations::Outcome;
using testing::HttpsHandlerHarness;
using tev_test_server::DownloadMode;
using tev_test_server::DownloadPadding;
using VaultUuid = tev_uuid::Uuid<tev_uuid::Vault>;
using ItemUuid = tev_uuid::Uuid<tev_uuid::Item>;

// Most bytes libcurl hands over at once: the piece that takes a reply past
// its limit is taken before the transfer stops.
constexpr std::uint64_t kPiece = 16 * 1024;

struct FileReadFixture {
  HttpsHandlerHarness h;
  const std::string vault = HttpsHandlerHarness::id("vault", 1);
  const std::string item = HttpsHandlerHarness::id("item", 1);
  tev::SecretBytes content{300'000};
  std::optional<tev_model_item::DocumentAttributes> attributes;

  // An item whose document is the uploaded content; false on failure.
  bool set_up() {
    h.service.add_vault({.uuid = vault});
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * 13 + 5);
    auto uploaded = tev_async::block_on(h.service.client().upload_file("big.bin", content.clone()));
    if (!uploaded.has_value()) return false;
    attributes.emplace(std::move(uploaded).value());
    tev_model_item::Item document;
    document.metadata.id = ItemUuid(item);
    document.overview.title = "Big";
    auto created = tev_async::block_on(h.service.client().create(VaultUuid(vault), document));
    if (!created.has_value()) return false;
    tev_model_item::Item with_document = *created;
    with_document.details.document = *attributes;
    return tev_async::block_on(h.service.client().update(VaultUuid(vault), with_document, *created)).has_value();
  }

  // ItemsFilesRead of the document, with the body bytes the transport took.
  std::pair<Outcome, std::uint64_t> read() {
    const std::uint64_t before = h.service.transport().reply_bytes_received();
    Outcome out = h.run(operations::ItemsFilesRead{
        vault, item, {"big.bin", *attributes->document_id, static_cast<std::uint32_t>(content.size())}});
    return {std::move(out), h.service.transport().reply_bytes_received() - before};
  }
};

TEST(ItemsFilesReadHttps, ADownloadStopsAtTheRecordedEncryptedSize) {
  FileReadFixture f;
  ASSERT_TRUE(f.set_up());
  ASSERT_EQ(f.attributes->encrypted_size, f.content.size() + 16);
  const tev::SecretString whole = write_byte_array(f.content.span());
  ASSERT_TRUE(f.read().first.has_value()) << "a first read makes the caches warm";

  // The error of content that does not match its attributes, as a changed byte gives it.
  f.h.store().set_download_mode(DownloadMode::CorruptedByte);
  const Outcome corrupted = f.read().first;
  ASSERT_FALSE(corrupted.has_value());
  const std::string mismatch = corrupted.error().to_json();
  EXPECT_NE(mismatch.find("error decrypting file: DecryptionHashMismatch"), std::string::npos) << mismatch;
  f.h.store().set_download_mode(DownloadMode::Intact);

  // What an intact read takes: the item's record and the file's bytes.
  auto [intact, intact_taken] = f.read();
  ASSERT_TRUE(intact.has_value()) << intact.error().to_json();
  EXPECT_EQ(intact->view(), whole.view());
  const std::uint64_t record_taken = intact_taken - f.attributes->encrypted_size;

  struct Case {
    const char* name;
    DownloadPadding padding;
    bool ok;
    std::uint64_t most_taken;
  };
  const Case cases[] = {
      {"exactly its size, chunked", {0, true}, true, intact_taken},
      {"8 MiB more, announced", {8u << 20, false}, false, record_taken},
      {"one byte more, announced", {1, false}, false, record_taken},
      {"8 MiB more, chunked", {8u << 20, true}, false, intact_taken + kPiece},
      {"one byte more, chunked", {1, true}, false, intact_taken + 1},
  };
  for (const auto& c : cases) {
    f.h.store().set_download_padding(c.padding);
    auto [out, taken] = f.read();
    EXPECT_LE(taken, c.most_taken) << c.name;
    ASSERT_EQ(out.has_value(), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(out->view(), whole.view()) << c.name;
    } else {
      EXPECT_EQ(out.error().to_json(), mismatch) << c.name;
    }
  }
}

}  // namespace
}  // namespace tev_sdk_core::handlers
