/*
 * Pins the exact text of log forms, and how they behave when the formatter refuses a write.
 * KeyKind and DecryptFailed supply their own log_format overloads, found by argument-dependent
 * lookup; FailingFormatter plays a sink that gives out midway.
 */
#include "foundation/tev-log/loggable.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "foundation/tev-log/wrappers.h"

namespace tev_log {
namespace {

enum class KeyKind { Oct, Rsa };
FmtResult log_format(Formatter& f, KeyKind k) { return write_unit_variant(f, k == KeyKind::Oct ? "Oct" : "Rsa"); }

struct DecryptFailed {
  std::string decryption_kid;
  std::string specified_kid;
  KeyKind kind;
};
FmtResult log_format(Formatter& f, const DecryptFailed& e) {
  return write_struct_variant(f, "RsaDecryptFailed", Field{"decryption_kid", e.decryption_kid},
                              Field{"specified_kid", e.specified_kid}, Field{"alg", e.kind});
}

// Fails after `budget` writes, counting every attempt.
class FailingFormatter final : public Formatter {
 public:
  explicit FailingFormatter(int budget) : budget_(budget) {}
  FmtResult write_str(std::string_view text) override {
    // Counted before the budget test, so refused writes show up in attempts as well.
    ++attempts;
    if (budget_-- <= 0) return false;
    written.append(text);
    return true;
  }
  int attempts = 0;
  std::string written;

 private:
  int budget_;
};

struct NoLogForm {};
static_assert(!Loggable<NoLogForm>, "a type without log_format is not Loggable");
static_assert(Loggable<KeyKind> && Loggable<std::string> && Loggable<int>);

TEST(Loggable, PlainForms) {
  EXPECT_EQ(to_log_string(std::string_view("text \"as is\"")), "text \"as is\"");
  EXPECT_EQ(to_log_string(std::uint32_t{4294967295u}), "4294967295");
  EXPECT_EQ(to_log_string(std::int64_t{-42}), "-42");
  EXPECT_EQ(to_log_string('x'), "x");
}

TEST(Loggable, VariantForms) {
  EXPECT_EQ(to_log_string(KeyKind::Oct), "Oct");
  std::string out;
  StringFormatter f(out);
  ASSERT_TRUE(write_tuple_variant(f, "Uuid", std::string_view("abc"), 7));
  EXPECT_EQ(out, "Uuid(abc, 7)");
  EXPECT_EQ(to_log_string(DecryptFailed{"Mp", "Ap", KeyKind::Rsa}),
            "RsaDecryptFailed { decryption_kid: Mp, specified_kid: Ap, alg: Rsa }");
}

TEST(Loggable, DisplayAndDebugThroughFmtAreTheLogForm) {
  const std::string_view text = "no quotes";
  EXPECT_EQ(fmt::format("{}", display(text)), "no quotes");
  // The fmt parser skips the "?", so no quotes appear here; the quoted form of a text comes from
  // log_debug.
  EXPECT_EQ(fmt::format("{:?}", display(text)), "no quotes");
  EXPECT_EQ(fmt::format("[{}]", display(KeyKind::Rsa)), "[Rsa]");
}

TEST(Loggable, FailedWriteStopsTheForm) {
  // Budget 0 refuses the very first write, the variant name, and nothing may be tried after it.
  FailingFormatter first(0);
  EXPECT_FALSE(format(first, DecryptFailed{"a", "b", KeyKind::Oct}));
  EXPECT_EQ(first.attempts, 1);
  EXPECT_EQ(first.written, "");
  // Budget 2 lets the name and " {" through; the third write, the space before the first field
  // name, fails. No separator is written for the first field, so attempts ends at 3.
  FailingFormatter later(2);
  EXPECT_FALSE(format(later, DecryptFailed{"a", "b", KeyKind::Oct}));
  EXPECT_EQ(later.attempts, 3);
}

TEST(Loggable, DebugStringEscapes) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"a\"b", "\"a\\\"b\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"tab\tnl\ncr\r", "\"tab\\tnl\\ncr\\r\""},
      {std::string("nul\0", 4), "\"nul\\0\""},
      {"\x01\x1f\x7f", "\"\\u{1}\\u{1f}\\u{7f}\""},
      {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
  };
  for (const auto& c : cases) {
    std::string out;
    StringFormatter f(out);
    ASSERT_TRUE(write_debug_str(f, c.in));
    EXPECT_EQ(out, c.out);
  }
}

TEST(LoggableString, DisplayDebugAndFormatting) {
  LoggableString s("a\"b");
  EXPECT_EQ(to_log_string(s), "a\"b");
  std::string debug;
  StringFormatter f(debug);
  ASSERT_TRUE(log_debug(f, s));
  // The debug form wraps the quoted text in the type name, unlike the plain form above.
  EXPECT_EQ(debug, "LoggableString(\"a\\\"b\")");
  EXPECT_EQ(loggable_format("abc").text(), "abc");
  EXPECT_EQ(loggable_format("").text(), "");
  EXPECT_EQ(loggable_format("count {} of {}", display(3), display(KeyKind::Oct)).text(), "count 3 of Oct");
}

}  // namespace
}  // namespace tev_log
