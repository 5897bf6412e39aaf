// Result texts and grown buffers carry secrets: every block the library gives
// back is wiped first, and a result's text becomes the host's buffer as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "crypto/tev-crypto-rsa/testing/wipe_recorder.h"
#include "ffi/tev-ffi-core/buffer.h"
#include "ffi/tev-ffi-core/testing/c_host.h"
#include "foundation/tev-base/secret.h"

namespace tev_ffi_core {
namespace {

using Recorder = tev_crypto_rsa::testing::ScopedWipeRecorder;

// A reserve that fits keeps the block as it is, and one that must move wipes the block it leaves.
TEST(BufferWipe, ReserveThatGrowsWipesTheOldBlock) {
  Recorder recorder;
  TevCallStatus status{};
  TevBuffer buffer = tev_ffi_core_buffer_alloc(16, &status);
  ASSERT_EQ(status.code, TEV_CALL_SUCCESS);
  std::memcpy(buffer.data, "secret-argument!", 16);
  buffer.len = 10;  // bytes past the length are kept too
  const std::uint8_t* old = buffer.data;

  // 10 bytes in use plus 6 more is exactly the 16 the block holds, so the same pointer comes back
  // and nothing is wiped yet.
  TevBuffer same = tev_ffi_core_buffer_reserve(buffer, 6, &status);
  ASSERT_EQ(status.code, TEV_CALL_SUCCESS);
  EXPECT_EQ(same.data, old);
  EXPECT_FALSE(recorder.wiped(old));

  // 10 + 100000 does not fit in 16, so the buffer moves. The new capacity is the length plus the
  // extra, 100010, not the old capacity plus the extra.
  TevBuffer grown = tev_ffi_core_buffer_reserve(same, 100000, &status);
  ASSERT_EQ(status.code, TEV_CALL_SUCCESS);
  ASSERT_NE(grown.data, old);
  EXPECT_EQ(grown.len, 10);
  EXPECT_EQ(grown.capacity, 100010);
  // Reads 16 bytes although the length is 10: growing must carry over the whole old block, not
  // just the part in use.
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(grown.data), 16), "secret-argument!");
  EXPECT_TRUE(recorder.wiped(old));
  EXPECT_EQ(testing::take_text(grown), "secret-arg");
}

TEST(BufferWipe, ATextResultBecomesTheBufferWithoutACopy) {
  tev::SecretString text(R"({"password":"hunter2-hunter2"})");
  // Room for 100 bytes against 30 of text is what later tells a moved block from a copy. It comes
  // before data() is read because reserving may move the text.
  text.reserve(100);
  const char* block = text.data();
  // Recording starts after the reserve, so a block given back by that growth is not counted.
  Recorder recorder;
  TevCallStatus status{};
  TevBuffer buffer = result_buffer(std::move(text), &status);
  ASSERT_EQ(status.code, TEV_CALL_SUCCESS);
  EXPECT_EQ(reinterpret_cast<const char*>(buffer.data), block);
  // 13 bytes up to the opening quote of the value, 15 of password and 2 to close make 30.
  EXPECT_EQ(buffer.len, 30);
  EXPECT_EQ(buffer.capacity, 100);
  EXPECT_FALSE(recorder.wiped(block));

  EXPECT_EQ(testing::take_text(buffer), R"({"password":"hunter2-hunter2"})");
  EXPECT_TRUE(recorder.wiped(block));
  // The wipe covers the whole capacity of 100, not just the 30 bytes of text.
  EXPECT_EQ(recorder.largest(), 100u);
}

TEST(BufferWipe, AnEmptyResultGivesTheEmptyBufferAndWipesItsBlock) {
  Recorder recorder;
  tev::SecretString text;
  // Gives the empty text a real block. The host gets a null pointer and so can never give that
  // block back, which leaves the wipe to result_buffer.
  text.reserve(64);
  const char* block = text.data();
  TevCallStatus status{};
  TevBuffer buffer = result_buffer(std::move(text), &status);
  EXPECT_EQ(status.code, TEV_CALL_SUCCESS);
  EXPECT_EQ(buffer.data, nullptr);
  EXPECT_EQ(buffer.len, 0);
  EXPECT_EQ(buffer.capacity, 0);
  EXPECT_TRUE(recorder.wiped(block));
}

// A generated password through both calls: the host is given the writer's own
// block (room to spare past the text, where a copy would be cut to size), and
// it goes back wiped.
TEST(BufferWipe, AGeneratedPasswordReachesTheHostInTheWritersBlock) {
  const std::string invocation = R"({"invocation":{"parameters":{"name":"GeneratePassword","parameters":)"
                                 R"({"recipe":{"type":"Pin","parameters":{"length":6}}}}}})";
  for (const bool sync : {true, false}) {
    SCOPED_TRACE(sync ? "invoke_sync" : "invoke");
    TevCallStatus status{};
    TevBuffer result{};
    if (sync) {
      result = tev_ffi_core_invoke_sync(testing::arg(invocation), &status);
    } else {
      const std::uint64_t handle = tev_ffi_core_invoke(testing::arg(invocation));
      testing::ContinuationLog log;
      std::optional<int> code;
      // Each poll answers through on_poll with one code. Anything but ready means polling again,
      // and a missing code ends the loop so that the checks below fail instead of hanging.
      do {
        tev_ffi_core_future_poll_buffer(handle, &testing::ContinuationLog::on_poll, log.data());
        code = log.next();
      } while (code.has_value() && *code != TEV_FUTURE_POLL_READY);
      // The result has to be taken out before the handle is freed.
      result = tev_ffi_core_future_complete_buffer(handle, &status);
      tev_ffi_core_future_free_buffer(handle);
    }
    ASSERT_EQ(status.code, TEV_CALL_SUCCESS);
    ASSERT_NE(result.data, nullptr);
    EXPECT_GT(result.capacity, result.len);
    const std::uint8_t* block = result.data;
    // Starts only now, so wipes made while the password was being generated cannot satisfy the
    // check at the end.
    Recorder recorder;
    const std::string text = testing::take_text(result);
    // 13 bytes of prefix, 6 digits and 2 closing bytes make 21.
    ASSERT_EQ(text.size(), 21u) << text;
    EXPECT_EQ(text.substr(0, 13), R"({"password":")");
    EXPECT_TRUE(std::all_of(text.begin() + 13, text.begin() + 19, [](char c) { return c >= '0' && c <= '9'; }));
    EXPECT_EQ(text.substr(19), R"("})");
    EXPECT_TRUE(recorder.wiped(block));
  }
}

}  // namespace
}  // namespace tev_ffi_core
