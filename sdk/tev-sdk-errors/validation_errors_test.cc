/*
 * Checks the joined log text, the merging of two collections and the conversion to a result, using
 * `messages()` and `empty()` to see what each step left behind.
 */
#include "sdk/tev-sdk-errors/validation_errors.h"

#include <gtest/gtest.h>

namespace tev_sdk_errors {
namespace {

TEST(ValidationErrors, LogFormJoinsInOrder) {
  EXPECT_EQ(tev_log::to_log_string(ValidationErrors::new_with_message("one")),
            "encountered the following errors: one");
  ValidationErrors three;
  three.add_error("a");
  // The quotes and the newline must come out unescaped, and the repeated "a" must stay.
  three.add_error("b \"quoted\"\n");
  three.add_error("a");
  EXPECT_EQ(tev_log::to_log_string(three), "encountered the following errors: a; b \"quoted\"\n; a");
}

TEST(ValidationErrors, AddErrorsAppendsAndConsumes) {
  ValidationErrors first = ValidationErrors::new_with_message("1");
  ValidationErrors second;
  second.add_error("2");
  second.add_error("3");
  first.add_errors(std::move(second));
  EXPECT_EQ(first.messages(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_TRUE(second.empty());  // NOLINT(bugprone-use-after-move): consumed on purpose
}

TEST(ValidationErrors, IntoResult) {
  EXPECT_TRUE(ValidationErrors().into_result().has_value());
  auto failed = ValidationErrors::new_with_message("x").into_result();
  // Stops the test here on an unexpected success, because the next line reads `error()`, which
  // only a failure holds.
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().messages().size(), 1u);
}

}  // namespace
}  // namespace tev_sdk_errors
