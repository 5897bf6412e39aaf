#include "foundation/tev-locale-util/file_size.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tev_locale_util::file {
namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
constexpr std::uint64_t kTiB = std::uint64_t{1} << 40;

TEST(FileSize, ByteCountsInEnglish) {
  struct Case {
    std::uint64_t bytes;
    std::string text;
  };
  const Case cases[] = {
      {0, "0 bytes"},
      {1, "1 byte"},
      {2, "2 bytes"},
      {1023, "1023 bytes"},
      {1024, "1 KB"},
      {1536, "1 KB"},
      {kMiB - 1, "1023 KB"},
      {kMiB, "1 MB"},
      {kMiB + kMiB / 4, "1.2 MB"},       // 1.25: an exact tie, to even
      {kMiB + 3 * kMiB / 4, "1.8 MB"},   // 1.75: an exact tie, to even
      {kMiB + kMiB / 2, "1.5 MB"},
      {kMiB + kMiB / 20, "1 MB"},        // 1.0499...: rounds down, then ".0" is cut
      {kGiB - 1, "1024 MB"},
      {kGiB, "1 GB"},
      {kGiB + kGiB / 2, "1.5 GB"},
      {kGiB + kGiB / 4, "1.25 GB"},
      {kGiB + kGiB / 8, "1.12 GB"},      // 1.125: an exact tie, to even
      {kGiB + 3 * kGiB / 8, "1.38 GB"},  // 1.375: an exact tie, to even
      {kGiB + kGiB / 10, "1.1 GB"},
      {kTiB - 1, "1024 GB"},
      {kTiB, "1 TB"},
      {kTiB + kTiB / 2, "1.5 TB"},
      {UINT64_MAX, "16777216 TB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileSize::from_byte_count(c.bytes).as_en_string(), c.text) << c.bytes;
  }
}

TEST(FileSize, VariantsChosenByRange) {
  EXPECT_TRUE(std::holds_alternative<FileSize::Bytes>(FileSize::from_byte_count(1023).variant()));
  EXPECT_EQ(std::get<FileSize::Kilobytes>(FileSize::from_byte_count(kMiB - 1).variant()).count, 1023u);
  EXPECT_EQ(std::get<FileSize::Megabytes>(FileSize::from_byte_count(kMiB * 3 / 2).variant()).value, 1.5);
  EXPECT_EQ(std::get<FileSize::Gigabytes>(FileSize::from_byte_count(kGiB).variant()).value, 1.0);
  EXPECT_EQ(std::get<FileSize::Terabytes>(FileSize::from_byte_count(kTiB * 4).variant()).value, 4.0);
  // Values given directly keep their own precision rules.
  EXPECT_EQ(FileSize(FileSize::Megabytes{0.05}).as_en_string(), "0.1 MB");  // 0.05 is just above the tie
  EXPECT_EQ(FileSize(FileSize::Terabytes{2.005}).as_en_string(), "2 TB");   // 2.005 is just below the tie
}

}  // namespace
}  // namespace tev_locale_util::file
