/*
 * Checks how a JSON error is shown in display and log texts and how it is classified. Three
 * helpers make one data, one syntax and one I/O error, and the tests compare their texts.
 * Redaction is checked across processes: a child-only test prints the log forms, and a parent test
 * starts that child once per setting of TEV_UNREDACT_LOGS and compares the lines it printed. The
 * line prefixes and expected texts of those two tests must therefore change together.
 */
#include "foundation/tev-json/json_error.h"

#include <gtest/gtest.h>

#include <iostream>

#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-log/loggable.h"
#include "testing/tev-testing/subprocess.h"

namespace tev_json {
namespace {

// The object is refused at its opening brace with nothing consumed, hence column 0 in the expected
// texts; the member name does not get into the message.
Error data_error() {
  auto r = from_text<std::string>("{\"secret\": 1}");
  return std::move(r).error();
}
Error syntax_error() { return parse("[1,]").error(); }
Error io_error() { return Error::io("disk on fire").place(Position{2, 5}); }

TEST(JsonError, DisplayAndDiagnosticForm) {
  const Error e = syntax_error();
  // The comma is the third byte and the bracket looked at after it is the fourth, so the column is
  // 4.
  EXPECT_EQ(e.display(), "trailing comma at line 1 column 4");
  std::string debug;
  tev_log::StringFormatter f(debug);
  ASSERT_TRUE(static_cast<bool>(log_debug(f, e)));
  EXPECT_EQ(debug, "Error(\"trailing comma\", line: 1, column: 4)");
  // The description is shown in debug form, escapes included.
  const Error quoted = from_text<std::uint8_t>("\"a\\\"b\"").error();
  std::string q;
  tev_log::StringFormatter fq(q);
  ASSERT_TRUE(static_cast<bool>(log_debug(fq, quoted)));
  // The string is read whole before it is described, so the column is 6, the length of the text.
  EXPECT_EQ(q, "Error(\"invalid type: string \\\"a\\\\\\\"b\\\", expected u8\", line: 1, column: 6)");
  // Unplaced errors show no position in their display text.
  EXPECT_EQ(Error::missing_field("x").display(), "missing field `x`");
  EXPECT_FALSE(Error::missing_field("x").placed());
}

TEST(JsonError, Classification) {
  EXPECT_TRUE(data_error().is_data());
  EXPECT_TRUE(syntax_error().is_syntax());
  EXPECT_TRUE(parse("[").error().is_eof());
  EXPECT_TRUE(io_error().is_io());
  EXPECT_EQ(Error::unknown_variant("x", {}).message(), "unknown variant `x`, there are no variants");
  const std::string_view three[] = {"a", "b", "c"};
  EXPECT_EQ(Error::unknown_field("x", three).message(), "unknown field `x`, expected one of `a`, `b`, `c`");
  EXPECT_EQ(Error::unknown_field("x", std::span(three).first(1)).message(), "unknown field `x`, expected `a`");
}

// Child: the log forms in this process.
TEST(JsonErrorChild, Report) {
  TEV_CHILD_ONLY();
  std::cout << "DATA:" << tev_log::to_log_string(data_error()) << "\n";
  std::cout << "IO:" << tev_log::to_log_string(io_error()) << "\n";
  std::cout << "SYNTAX:" << tev_log::to_log_string(syntax_error()) << "\n";
}

TEST(JsonError, LogFormsRedactContentUnlessLifted) {
  const std::string data_diag = "Error(\"invalid type: map, expected a string\", line: 1, column: 0)";
  const std::string io_diag = "Error(\"disk on fire\", line: 2, column: 5)";
  const std::string syntax_diag = "Error(\"trailing comma\", line: 1, column: 4)";
  struct Case {
    std::optional<std::string> value;
    std::string data, io;
  };
  // Naming "json" lifts both kinds, "io" the I/O error alone and "http" neither. The syntax form
  // does not vary, so it has no column here.
  const Case cases[] = {
      {std::nullopt, "<redacted json data error>", "<redacted io error>"},
      {"json", data_diag, io_diag},
      {"io", "<redacted json data error>", io_diag},
      {"all", data_diag, io_diag},
      {"http", "<redacted json data error>", "<redacted io error>"},
  };
  for (const auto& c : cases) {
    auto child = tev_testing::run_test_in_child("JsonErrorChild.Report", {{"TEV_UNREDACT_LOGS", c.value}});
    ASSERT_EQ(child.exit_code, 0) << child.output;
    const std::string shown = c.value ? *c.value : "<unset>";
    EXPECT_EQ(tev_testing::lines_with_prefix(child.output, "DATA:"), std::vector<std::string>{c.data}) << shown;
    EXPECT_EQ(tev_testing::lines_with_prefix(child.output, "IO:"), std::vector<std::string>{c.io}) << shown;
    EXPECT_EQ(tev_testing::lines_with_prefix(child.output, "SYNTAX:"), std::vector<std::string>{syntax_diag})
        << shown;
  }
}

}  // namespace
}  // namespace tev_json
