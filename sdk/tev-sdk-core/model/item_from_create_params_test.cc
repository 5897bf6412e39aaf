// from_create_params against a recording uploader: what is uploaded, in
// which order, what the new record holds, and how failures end creation.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "crypto/tev-random/testing/scripted_source.h"
#include "foundation/tev-async/block_on.h"
#include "foundation/tev-async/oneshot.h"
#include "foundation/tev-async/testing/counting_waker.h"
#include "foundation/tev-now/now.h"
#include "sdk/tev-sdk-core/model/item_conversion.h"

namespace tev_sdk_core::model::item {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ItemApiError = tev_sdk_decrypted_item_api::Error;

// Records every upload; answers from its script, or with attributes of the
// upload itself (document id "doc-<n>"). With `hold`, uploads wait for a
// reply that never comes.
class RecordingUploader final : public FileUploader {
 public:
  struct Upload {
    std::string name;
    Bytes content;
  };

  tev_async::Task<UploadResult> upload_file(std::string name, std::vector<std::uint8_t> content) override {
    uploads.push_back(Upload{name, content});
    const std::size_t n = uploads.size();
    if (hold) {
      auto [sender, receiver] = tev_async::oneshot<int>();
      held_senders.push_back(std::move(sender));
      (void)co_await std::move(receiver);
    }
    if (!script.empty()) {
      UploadResult scripted = std::move(script.front());
      script.pop_front();
      co_return scripted;
    }
    co_return attributes(name, "doc-" + std::to_string(n), content.size());
  }

  static tev_model_item::DocumentAttributes attributes(std::string name, std::optional<std::string> id,
                                                      std::uint64_t size) {
    tev_model_item::DocumentAttributes a{
        .file_name = std::move(name),
        .unencrypted_size = size,
        .encrypted_size = size + 16,
        .nonce = tev_crypto_nonce::DecryptionNonce::try_from(Bytes(12, 1)).value()};
    if (id.has_value()) a.document_id = tev_uuid::Uuid<tev_uuid::File>(*id);
    return a;
  }

  std::vector<Upload> uploads;
  std::deque<UploadResult> script;
  bool hold = false;
  std::vector<tev_async::OneshotSender<int>> held_senders;
};

ItemCreateParams params(ItemCategory category = ItemCategory::Login) {
  ItemCreateParams p;
  p.category = category;
  p.vault_id = tev_uuid::Uuid<tev_uuid::Vault>("bbcdefghijklmnopqrstuvwxyz");
  p.title = "New";
  return p;
}

ItemCreateParams with_files() {
  ItemCreateParams p = params(ItemCategory::Document);
  p.sections = std::vector<ItemSection>{ItemSection{"s1", "Files"}};
  p.files = std::vector<FileCreateParams>{FileCreateParams{"one.txt", Bytes{1, 2, 3}, "s1", "f1"},
                                          FileCreateParams{"two.txt", Bytes(5, 9), "s1", "f2"}};
  p.document = DocumentCreateParams{"scan.pdf", Bytes(7, 4)};
  return p;
}

tev::Result<CreatedItem, Error> create(ItemCreateParams p, RecordingUploader& uploader) {
  return tev_async::block_on(from_create_params(std::move(p), uploader));
}

std::vector<std::string> names(const RecordingUploader& uploader) {
  std::vector<std::string> out;
  for (const auto& u : uploader.uploads) out.push_back(u.name);
  return out;
}

bool is_short_id(std::string_view id) {
  return id.size() == 26 && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= '2' && c <= '7');
         });
}

// A clock that advances one second and 250 ms per reading from a fixed start.
std::int64_t g_clock_reads = 0;
tev_now::SystemTime stepping_clock() {
  using namespace std::chrono;
  const auto start = seconds(1'700'000'000);
  return tev_now::SystemTime(duration_cast<nanoseconds>(start + milliseconds(1250) * g_clock_reads++));
}

struct ScopedClock {
  explicit ScopedClock(tev_now::Clock clock) : previous(tev_now::set_clock_for_testing(clock)) { g_clock_reads = 0; }
  ~ScopedClock() { tev_now::set_clock_for_testing(previous); }
  tev_now::Clock previous;
};

TEST(FromCreateParams, WithoutFilesNothingIsUploadedAndTheRecordIsNew) {
  const ScopedClock clock(&stepping_clock);
  RecordingUploader uploader;
  auto created = create(params(), uploader);
  ASSERT_TRUE(created.has_value()) << created.error().display();
  const auto& [item, uploaded] = created.value();
  EXPECT_TRUE(uploader.uploads.empty());
  EXPECT_TRUE(uploaded.empty());
  EXPECT_TRUE(is_short_id(item.id.as_str())) << item.id.as_str();
  EXPECT_EQ(item.title, "New");
  EXPECT_EQ(item.category, ItemCategory::Login);
  EXPECT_EQ(item.vault_id.as_str(), "bbcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(item.notes, "");
  EXPECT_TRUE(item.tags.empty());
  EXPECT_TRUE(item.websites.empty());
  EXPECT_TRUE(item.fields.empty());
  EXPECT_TRUE(item.sections.empty());
  EXPECT_TRUE(item.files.empty());
  EXPECT_FALSE(item.document.has_value());
  EXPECT_EQ(item.version, 0u);
  // Two readings of the clock, one after the other.
  EXPECT_EQ(g_clock_reads, 2);
  EXPECT_EQ(item.created_at.to_string(), "2023-11-14T22:13:20Z");
  EXPECT_EQ(item.updated_at.to_string(), "2023-11-14T22:13:21.25Z");

  // Each creation has its own id.
  RecordingUploader again;
  auto second = create(params(), again);
  ASSERT_TRUE(second.has_value());
  EXPECT_NE(second.value().first.id, item.id);
}

TEST(FromCreateParams, FilesThenTheDocumentAreUploadedInOrder) {
  RecordingUploader uploader;
  ItemCreateParams p = with_files();
  p.notes = "kept";
  p.tags = std::vector<std::string>{"a", "b"};
  auto created = create(std::move(p), uploader);
  ASSERT_TRUE(created.has_value()) << created.error().display();
  const auto& [item, uploaded] = created.value();

  EXPECT_EQ(names(uploader), (std::vector<std::string>{"one.txt", "two.txt", "scan.pdf"}));
  EXPECT_EQ(uploader.uploads[0].content, (Bytes{1, 2, 3}));
  EXPECT_EQ(uploader.uploads[1].content, Bytes(5, 9));
  EXPECT_EQ(uploader.uploads[2].content, Bytes(7, 4));
  ASSERT_EQ(uploaded.size(), 3u);
  EXPECT_EQ(uploaded[0], RecordingUploader::attributes("one.txt", "doc-1", 3));
  EXPECT_EQ(uploaded[1], RecordingUploader::attributes("two.txt", "doc-2", 5));
  EXPECT_EQ(uploaded[2], RecordingUploader::attributes("scan.pdf", "doc-3", 7));

  ASSERT_EQ(item.files.size(), 2u);
  EXPECT_EQ(item.files[0], (ItemFile{FileAttributes{"one.txt", tev_uuid::Uuid<tev_uuid::File>("doc-1"), 3}, "s1", "f1"}));
  EXPECT_EQ(item.files[1], (ItemFile{FileAttributes{"two.txt", tev_uuid::Uuid<tev_uuid::File>("doc-2"), 5}, "s1", "f2"}));
  EXPECT_EQ(item.document, (FileAttributes{"scan.pdf", tev_uuid::Uuid<tev_uuid::File>("doc-3"), 7}));
  EXPECT_EQ(item.notes, "kept");
  EXPECT_EQ(item.tags, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(item.sections, (std::vector<ItemSection>{ItemSection{"s1", "Files"}}));

  // The record and the attributes convert into the item model together.
  auto internal = into_internal(item, uploaded);
  ASSERT_TRUE(internal.has_value()) << internal.error().display();
  EXPECT_EQ(internal.value().details.document, uploaded[2]);
}

TEST(FromCreateParams, ASectionlessCustomFieldIsPutInTheAppendedSection) {
  RecordingUploader uploader;
  ItemCreateParams p = params();
  p.websites = std::vector<Website>{Website{"https://a.example", "a", item_website::AutofillBehavior::Never}};
  p.fields = std::vector<ItemField>{
      ItemField{"loose", "Loose", std::nullopt, item_field::ItemFieldType::Text, "x", std::nullopt}};
  auto created = create(std::move(p), uploader);
  ASSERT_TRUE(created.has_value()) << created.error().display();
  const Item& item = created.value().first;
  ASSERT_EQ(item.sections.size(), 1u);
  EXPECT_EQ(item.sections[0].id, "");
  ASSERT_EQ(item.fields.size(), 1u);
  EXPECT_EQ(item.fields[0].section_id, std::optional<std::string>(""));
  ASSERT_EQ(item.websites.size(), 1u);
  EXPECT_EQ(item.websites[0].autofill_behavior, item_website::AutofillBehavior::Never);
}

TEST(FromCreateParams, FailuresEndCreationWithTheirOwnKinds) {
  ItemCreateParams unsupported = with_files();
  unsupported.category = ItemCategory::Unsupported;
  const struct {
    const char* name;
    ItemCreateParams params;
    std::vector<UploadResult> script;
    ErrorKind kind;
    std::string message;
    std::size_t uploads;
  } cases[] = {
      {"unsupported category", unsupported, {}, ErrorKind::InvalidConfiguration, "", 0},
      {"second upload rate-limited",
       with_files(),
       {RecordingUploader::attributes("one.txt", "doc-1", 3), tev::Err(ItemApiError::rate_limited("uploading a file"))},
       ErrorKind::RateLimitExceeded,
       "uploading a file: rate limit exceeded",
       2},
      {"session expired", with_files(), {tev::Err(ItemApiError::session_expired())},
       ErrorKind::DesktopSessionExpired, "session expired", 1},
      {"other upload failure", with_files(), {tev::Err(ItemApiError::file_too_large())}, ErrorKind::ItemApi, "", 1},
      {"file attributes without id", with_files(), {RecordingUploader::attributes("one.txt", std::nullopt, 3)},
       ErrorKind::Internal, "missing document ID", 1},
      {"document attributes without id",
       with_files(),
       {RecordingUploader::attributes("one.txt", "doc-1", 3), RecordingUploader::attributes("two.txt", "doc-2", 5),
        RecordingUploader::attributes("scan.pdf", std::nullopt, 7)},
       ErrorKind::Internal,
       "missing document ID",
       3},
      {"file of more than 4 GiB",
       with_files(),
       {RecordingUploader::attributes("one.txt", "doc-1", 4'294'967'296)},
       ErrorKind::Internal,
       "failed to convert to u32",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingUploader uploader;
    for (const UploadResult& r : c.script) uploader.script.push_back(r);
    auto created = create(c.params, uploader);
    ASSERT_FALSE(created.has_value());
    EXPECT_EQ(created.error().kind(), c.kind) << created.error().display();
    if (!c.message.empty()) {
      EXPECT_EQ(created.error().detail(), c.message);
    }
    // The first failure ends creation: later files are not uploaded.
    EXPECT_EQ(uploader.uploads.size(), c.uploads);
  }
}

TEST(FromCreateParams, NoRandomnessMeansNoIdAndNoUpload) {
  RecordingUploader uploader;
  const tev_random::testing::ScopedFailingSource no_randomness;
  auto created = create(with_files(), uploader);
  ASSERT_FALSE(created.has_value());
  EXPECT_EQ(created.error().kind(), ErrorKind::Internal);
  EXPECT_EQ(created.error().detail(), "failed to generate item uuid");
  EXPECT_TRUE(uploader.uploads.empty());
}

TEST(FromCreateParams, ADroppedTaskReleasesEverythingItHolds) {
  RecordingUploader uploader;
  uploader.hold = true;
  tev_async::testing::CountingWaker waker;
  {
    tev_async::PollableTask<tev::Result<CreatedItem, Error>> task(from_create_params(with_files(), uploader));
    EXPECT_FALSE(task.poll(waker.waker));
    // Suspended inside the first upload, which holds the content moved into it.
    ASSERT_EQ(uploader.uploads.size(), 1u);
    EXPECT_EQ(uploader.held_senders.size(), 1u);
  }
  // The reply arriving after the task is gone finds no receiver; nothing is
  // resumed and nothing more is uploaded (leaks and stale frames show under ASan).
  EXPECT_FALSE(uploader.held_senders[0].send(1));
  EXPECT_EQ(uploader.uploads.size(), 1u);
  EXPECT_EQ(waker.wakes(), 0);
}

}  // namespace
}  // namespace tev_sdk_core::model::item
