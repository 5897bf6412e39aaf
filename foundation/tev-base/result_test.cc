/*
 * Tests Result through small parsing and checking helpers whose failures are plain strings. The
 * helpers return values and Err objects directly and chain calls with the macros, so the implicit
 * conversions and early returns are tested along with the accessors and combinators.
 */
#include "foundation/tev-base/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tev {
namespace {

Result<int, std::string> parse_digit(char c) {
  if (c < '0' || c > '9') return Err(std::string("not a digit"));
  return c - '0';
}

Result<int, std::string> sum_digits(char a, char b) {
  TEV_ASSIGN_OR_RETURN(int x, parse_digit(a));
  // Runs only when the first digit parsed; for '3' and 'z' the function returns here with the
  // error of 'z'.
  TEV_ASSIGN_OR_RETURN(int y, parse_digit(b));
  return x + y;
}

Result<void, std::string> check(bool ok) {
  if (!ok) return Err(std::string("failed"));
  return {};
}

Result<int, std::string> check_then(bool ok) {
  TEV_TRY(check(ok));
  return 1;
}

TEST(Result, ValueAndErrorSides) {
  auto ok = parse_digit('7');
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(*ok, 7);
  auto bad = parse_digit('x');
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "not a digit");
  EXPECT_EQ(bad.value_or(-1), -1);
}

TEST(Result, MacrosPropagateTheFirstError) {
  EXPECT_EQ(sum_digits('3', '4').value(), 7);
  EXPECT_EQ(sum_digits('3', 'z').error(), "not a digit");
  EXPECT_EQ(check_then(true).value(), 1);
  EXPECT_EQ(check_then(false).error(), "failed");
}

TEST(Result, CombinatorsAndMoveOnlyValues) {
  // A unique_ptr value compiles only if the rvalue transform() moves it into the callback.
  Result<std::unique_ptr<int>, std::string> r(std::make_unique<int>(5));
  auto doubled = std::move(r).transform([](std::unique_ptr<int> p) { return *p * 2; });
  EXPECT_EQ(doubled.value(), 10);
  // '2' parses to 2, the callback makes the character '0' + 8, which is '8', and that parses to 8.
  auto chained = parse_digit('2').and_then([](int v) { return parse_digit(static_cast<char>('0' + v * 4)); });
  EXPECT_EQ(chained.value(), 8);
  auto mapped = parse_digit('q').transform_error([](std::string e) { return e.size(); });
  EXPECT_EQ(mapped.error(), std::string("not a digit").size());
}

TEST(Result, SameValueAndErrorTypeStaysDistinct) {
  // Both sides are strings, so only the Err wrapper decides which one is built.
  Result<std::string, std::string> value(std::string("v"));
  Result<std::string, std::string> error(Err(std::string("e")));
  EXPECT_TRUE(value.has_value());
  EXPECT_FALSE(error.has_value());
  EXPECT_EQ(error.error(), "e");
}

}  // namespace
}  // namespace tev
