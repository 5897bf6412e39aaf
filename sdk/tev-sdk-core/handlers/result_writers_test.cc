/*
 * Checks the writers by exact text, and their failures by error kind and detail. The failure text
 * is chosen by the operation's type or by its index, and handed to the writer, which uses it only
 * when the value cannot be written.
 */
#include "sdk/tev-sdk-core/handlers/result_writers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tev_sdk_core::handlers {
namespace {

TEST(ResultWriters, JsonStringEscapesOnlyQuotesBackslashesAndControls) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The third input needs its explicit length, since a plain C string would end at the zero byte.
  // The fourth shows that U+007F, the slash and characters beyond ASCII stay as they are.
  const Case cases[] = {
      {"p\"a\\ss\nword", R"("p\"a\\ss\nword")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x7f/é€😀", "\"\x7f/é€😀\""},
      {"", R"("")"},
  };
  for (const Case& c : cases) {
    const ResultText text = write_json_string(c.in, "failed to serialize secret");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text.value(), c.out);
  }
}

TEST(ResultWriters, AWriterFailureIsInternalWithTheOperationsText) {
  const char* text = serialization_failure_text<operations::SecretsResolve>();
  // The byte 0xff occurs nowhere in valid UTF-8.
  const ResultText failed = write_json_string("\xff", text);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().kind(), ErrorKind::Internal);
  EXPECT_EQ(failed.error().detail(), "failed to serialize secret");

  // 0xc3 opens a two-byte sequence that never ends here; one such element fails the whole record.
  const ResultText record = write_record(std::vector<std::string>{"ok", "\xc3"}, "failed to serialize vaults");
  ASSERT_FALSE(record.has_value());
  EXPECT_EQ(record.error().detail(), "failed to serialize vaults");
  EXPECT_EQ(write_record(std::vector<std::string>{"a", "b"}, "x").value(), R"(["a","b"])");
}

TEST(ResultWriters, BytesAndTheEmptyText) {
  // Values on both sides of the steps from one to two and from two to three digits.
  const std::vector<std::uint8_t> bytes = {0, 127, 255, 9, 10, 99, 100};
  EXPECT_EQ(write_byte_array(bytes), "[0,127,255,9,10,99,100]");
  EXPECT_EQ(write_byte_array({}), "[]");
  // Every value, each as its decimal text, in order.
  std::vector<std::uint8_t> every(256);
  std::string expected = "[";
  for (unsigned b = 0; b < 256; ++b) {
    // Counts down, so the array starts with 255 and ends with "0]".
    every[b] = static_cast<std::uint8_t>(255 - b);
    expected += std::to_string(255 - b) + (b == 255 ? "]" : ",");
  }
  EXPECT_EQ(write_byte_array(every), expected);
  for (const std::uint8_t one : {0, 9, 10, 99, 100, 255}) {
    EXPECT_EQ(write_byte_array(std::vector<std::uint8_t>{one}), "[" + std::to_string(one) + "]");
  }
  EXPECT_EQ(empty_text().value(), "");
}

TEST(ResultWriters, OneSerializationTextPerOperationWithAResult) {
  EXPECT_STREQ(serialization_failure_text<operations::SecretsResolveAll>(), "failed to serialize the batch of secrets");
  EXPECT_STREQ(serialization_failure_text<operations::ItemsFilesRead>(), "failed to serialize file content");
  EXPECT_STREQ(serialization_failure_text<operations::EnvironmentsGetVariables>(),
               "failed to serialize variables response");
  // The operations that end with the empty text have none.
  std::size_t without = 0;
  for (std::size_t i = 0; i < std::variant_size_v<AuthenticatedInvocation::Operation>; ++i) {
    if (serialization_failure_text(i) == nullptr) ++without;
  }
  EXPECT_EQ(without, 6u);
  // The first index past the last operation gives null instead of reading beyond the table.
  EXPECT_EQ(serialization_failure_text(std::variant_size_v<AuthenticatedInvocation::Operation>), nullptr);
}

}  // namespace
}  // namespace tev_sdk_core::handlers
