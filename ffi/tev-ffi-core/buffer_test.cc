#include "ffi/tev-ffi-core/buffer.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <string>

#include "ffi/tev-ffi-core/testing/c_host.h"

namespace tev_ffi_core {
namespace {

using testing::outcome_of;
using testing::take_text;

TEST(BufferTest, FromBytesCopiesAndFreeReleases) {
  const std::string text = "ünïcödé \x00 bytes";
  TevCallStatus status{};
  TevBuffer buffer = tev_ffi_core_buffer_from_bytes(
      TevByteView{static_cast<std::int32_t>(text.size()), reinterpret_cast<const std::uint8_t*>(text.data())}, &status);
  EXPECT_EQ(status.code, TEV_CALL_SUCCESS);
  EXPECT_EQ(buffer.len, static_cast<std::int32_t>(text.size()));
  EXPECT_GE(buffer.capacity, buffer.len);
  EXPECT_EQ(take_text(buffer), text);

  TevBuffer empty = tev_ffi_core_buffer_from_bytes(TevByteView{0, nullptr}, &status);
  EXPECT_EQ(status.code, TEV_CALL_SUCCESS);
  EXPECT_EQ(empty.len, 0);
  tev_ffi_core_buffer_free(empty, &status);
  EXPECT_EQ(status.code, TEV_CALL_SUCCESS);
}

// Long copies take another route than short ones: around its threshold and
// from unaligned sources, every byte arrives.
TEST(BufferTest, FromBytesCopiesLongTextsWhole) {
  std::string source((std::size_t{1} << 20) + 200, '\0');
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
  for (std::size_t size : {(std::size_t{1} << 20) - 1, std::size_t{1} << 20, (std::size_t{1} << 20) + 67}) {
    for (std::size_t start : {0, 3}) {
      const std::string text = source.substr(start, size);
      TevCallStatus status{};
      TevBuffer buffer = tev_ffi_core_buffer_from_bytes(
          TevByteView{static_cast<std::int32_t>(size), reinterpret_cast<const std::uint8_t*>(source.data() + start)},
          &status);
      ASSERT_EQ(status.code, TEV_CALL_SUCCESS);
      EXPECT_EQ(buffer.len, static_cast<std::int32_t>(size));
      EXPECT_TRUE(take_text(buffer) == text) << "size " << size << " start " << start;
    }
  }
}

TEST(BufferTest, AllocGivesZeroedBytesAndReserveKeepsThem) {
  TevCallStatus status{};
  TevBuffer buffer = tev_ffi_core_buffer_alloc(4, &status);
  ASSERT_EQ(status.code, TEV_CALL_SUCCESS);
  ASSERT_EQ(buffer.len, 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data), 4), std::string(4, '\0'));
  std::memcpy(buffer.data, "abcd", 4);
  buffer = tev_ffi_core_buffer_reserve(buffer, 1000, &status);
  ASSERT_EQ(status.code, TEV_CALL_SUCCESS);
  EXPECT_GE(buffer.capacity, 1004);
  EXPECT_EQ(buffer.len, 4);
  EXPECT_EQ(take_text(buffer), "abcd");
}

TEST(BufferTest, RefusedBuffersGiveStatusTwoAndAreLeftAlone) {
  std::uint8_t byte = 0;
  struct Case {
    const char* name;
    TevBuffer buffer;
    const char* message;
  };
  const Case cases[] = {
      {"negative capacity", {-1, 0, &byte}, "invalid buffer: negative capacity"},
      {"negative length", {1, -1, &byte}, "invalid buffer: negative length"},
      {"length beyond capacity", {1, 2, &byte}, "invalid buffer: length beyond capacity"},
      {"null data with a length", {4, 4, nullptr}, "invalid buffer: null data with a non-zero capacity"},
      {"null data with a capacity", {4, 0, nullptr}, "invalid buffer: null data with a non-zero capacity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TevCallStatus status{};
    tev_ffi_core_buffer_free(c.buffer, &status);
    testing::Outcome freed = outcome_of(status);
    EXPECT_EQ(freed.code, TEV_CALL_UNEXPECTED_ERROR);
    EXPECT_EQ(freed.text, c.message);

    TevBuffer back = tev_ffi_core_buffer_reserve(c.buffer, 1, &status);
    EXPECT_EQ(outcome_of(status).code, TEV_CALL_UNEXPECTED_ERROR);
    EXPECT_EQ(back.data, c.buffer.data);

    // As arguments of the calls.
    tev_ffi_core_release_client(c.buffer, &status);
    EXPECT_EQ(outcome_of(status).text, c.message);
    TevBuffer result = tev_ffi_core_invoke_sync(c.buffer, &status);
    EXPECT_EQ(result.data, nullptr);
    EXPECT_EQ(outcome_of(status).text, c.message);
    const std::uint64_t handle = tev_ffi_core_invoke(c.buffer);
    testing::Outcome async = testing::drive_buffer_future(handle);
    tev_ffi_core_future_free_buffer(handle);
    EXPECT_EQ(async.code, TEV_CALL_UNEXPECTED_ERROR);
    EXPECT_EQ(async.text, c.message);
  }
}

TEST(BufferTest, BadSizesAndViewsAreRefused) {
  TevCallStatus status{};
  TevBuffer none = tev_ffi_core_buffer_alloc(-5, &status);
  EXPECT_EQ(none.data, nullptr);
  EXPECT_EQ(outcome_of(status).code, TEV_CALL_UNEXPECTED_ERROR);

  std::uint8_t byte = 'x';
  none = tev_ffi_core_buffer_from_bytes(TevByteView{-1, &byte}, &status);
  EXPECT_EQ(outcome_of(status).text, "invalid buffer: negative length");
  none = tev_ffi_core_buffer_from_bytes(TevByteView{3, nullptr}, &status);
  EXPECT_EQ(outcome_of(status).text, "invalid buffer: null data with a length");

  TevBuffer small = tev_ffi_core_buffer_alloc(8, &status);
  TevBuffer same = tev_ffi_core_buffer_reserve(small, -1, &status);
  EXPECT_EQ(outcome_of(status).code, TEV_CALL_UNEXPECTED_ERROR);
  // Growing beyond 2^31 - 1 bytes fails and hands the buffer back unchanged.
  same = tev_ffi_core_buffer_reserve(same, 0x7fffffff, &status);
  EXPECT_EQ(outcome_of(status).text, "the text is too large for a buffer");
  EXPECT_EQ(same.data, small.data);
  EXPECT_EQ(same.capacity, 8);
  take_text(same);
}

TEST(BufferTest, TextsBeyondTheBufferLimitGiveStatusTwo) {
  // 2^31 bytes of untouched address space: the size is refused before any copy.
  const std::size_t size = kMaxBufferBytes + 1;
  void* region = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(region, MAP_FAILED);
  const std::string_view huge(static_cast<const char*>(region), size);
  CallResult<TevBuffer> made = make_buffer(huge);
  ASSERT_FALSE(made.has_value());
  EXPECT_EQ(made.error().kind, CallFailure::Kind::Unexpected);
  CallResult<TevBuffer> limit = make_buffer(huge.substr(0, 16));
  ASSERT_TRUE(limit.has_value());
  take_text(limit.value());
  munmap(region, size);
}

TEST(BufferTest, AStatusOneErrorBufferHasTheDocumentedLayout) {
  TevCallStatus status{};
  write_failure(&status, CallFailure::error("m\xc3\xa9ssage"));
  ASSERT_EQ(status.code, TEV_CALL_ERROR);
  const std::string bytes = take_text(status.error_buf);
  EXPECT_EQ(bytes, std::string("\x00\x00\x00\x01\x00\x00\x00\x08m\xc3\xa9ssage", 16));

  write_failure(&status, CallFailure::unexpected(""));
  EXPECT_EQ(status.code, TEV_CALL_UNEXPECTED_ERROR);
  EXPECT_EQ(take_text(status.error_buf), "Unknown panic!");

  write_failure(&status, CallFailure::cancelled());
  EXPECT_EQ(status.code, TEV_CALL_CANCELLED);
  EXPECT_EQ(status.error_buf.data, nullptr);

  // Without a status the failure is dropped, its buffer freed (LeakSanitizer).
  write_failure(nullptr, CallFailure::error("dropped"));
}

}  // namespace
}  // namespace tev_ffi_core
