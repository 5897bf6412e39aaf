/*
 * Reads reasons from JSON text and checks their log form, their code and the exact error text.
 * Together the two tests cover the named codes, numbers that have no name, and values that are not
 * signed 32-bit integers.
 */
#include "vq/tev-vq-patch-item-failure-reason/patch_item_failed_reason.h"

#include <gtest/gtest.h>

#include "foundation/tev-log/loggable.h"

namespace tev_vq_patch_item_failure_reason {
namespace {

using Kind = PatchItemFailedReason::Kind;

TEST(PatchItemFailedReason, SevenNamedCodesAndEveryOtherKept) {
  // The unnamed numbers lie next to named ones (0, 2, 102, 107), where an error in the lookup
  // would show, and at the lowest 32-bit value.
  const std::pair<const char*, const char*> cases[] = {
      {"1", "SessionExpired"},   {"100", "BadRequestBody"}, {"101", "InsufficientPermissions"},
      {"103", "InternalServerError"}, {"104", "RaceCondition"}, {"105", "FileNotFound"},
      {"106", "ItemTooBig"},     {"0", "Unrecognized(0)"},  {"2", "Unrecognized(2)"},
      {"102", "Unrecognized(102)"}, {"107", "Unrecognized(107)"}, {"-2147483648", "Unrecognized(-2147483648)"},
  };
  for (const auto& [json, expected] : cases) {
    auto r = tev_json::from_text<PatchItemFailedReason>(json);
    ASSERT_TRUE(r.has_value()) << json;
    EXPECT_EQ(tev_log::to_log_string(r.value()), expected);
    // Printing the code must give back the JSON text, so an unrecognized number is not lost.
    EXPECT_EQ(std::to_string(r.value().code()), json);
  }
  EXPECT_EQ(PatchItemFailedReason::from_code(105), PatchItemFailedReason::named(Kind::FileNotFound));
  // Both are Unrecognized; only the stored code tells them apart.
  EXPECT_NE(PatchItemFailedReason::from_code(2), PatchItemFailedReason::from_code(0));
}

TEST(PatchItemFailedReason, OnlySigned32BitIntegersRead) {
  // 7.0 is refused for its floating form although its value is whole, and 2147483648 is one above
  // the largest i32. Each column equals the length of the input.
  const std::pair<const char*, const char*> cases[] = {
      {R"("100")", "invalid type: string \"100\", expected i32 at line 1 column 5"},
      {"7.0", "invalid type: floating point `7.0`, expected i32 at line 1 column 3"},
      {"2147483648", "invalid value: integer `2147483648`, expected i32 at line 1 column 10"},
      {"null", "invalid type: null, expected i32 at line 1 column 4"},
  };
  for (const auto& [json, expected] : cases) {
    auto r = tev_json::from_text<PatchItemFailedReason>(json);
    ASSERT_FALSE(r.has_value()) << json;
    EXPECT_EQ(r.error().display(), expected);
  }
}

}  // namespace
}  // namespace tev_vq_patch_item_failure_reason
