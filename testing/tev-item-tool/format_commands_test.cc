/*
 * Runs the address, month-year and subtitle commands inside the test process through run_tool, so
 * argument counting and exit codes are covered along with the formatting. Both tests walk a table
 * and compare the exit code and the exact stdout, which must be empty on failure.
 */
#include "testing/tev-item-tool/format_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/tev-item-tool/item_tool.h"

namespace tev_item_tool {
namespace {

TEST(ModelFieldFormats, ToolAddressAndMonthYear) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int exit_code;
    std::string out;
  };
  // Covers the country-dependent order of city and postal code, absent and null members, and the
  // number limits: 65535 is the largest year that fits 16 bits, while 256 does not fit the month's
  // 8 bits. A value that cannot be read exits with 1, a missing argument with 2.
  const Case cases[] = {
      {{"address"}, R"({"street":"1 Main St","city":"Springfield","state":"IL","country":"us","zip":"62701"})", 0,
       "\"1 Main St, Springfield IL 62701, us\"\n"},
      {{"address"}, R"({"street":"Hauptstr. 1","city":"Berlin","state":null,"country":"de","zip":"10115"})", 0,
       "\"Hauptstr. 1, 10115 Berlin, de\"\n"},
      {{"address"}, R"({"city":"Springfield"})", 0, "\"Springfield\"\n"},
      {{"address"}, R"({"street":"a\nb","country":"XX"})", 0, "\"a\\nb, XX\"\n"},
      {{"address"}, R"({"city":5})", 1, ""},
      {{"month-year", "3", "2027"}, "", 0, "\"03/2027\"\n"},
      {{"month-year", "12", "999"}, "", 0, "\"12/0999\"\n"},
      {{"month-year", "1", "65535"}, "", 0, "\"01/65535\"\n"},
      {{"month-year", "256", "1"}, "", 1, ""},
      {{"month-year", "1", "x"}, "", 1, ""},
      {{"month-year", "1"}, "", 2, ""},
  };
  for (const Case& c : cases) {
    const ToolResult r = run_tool(c.args, c.input);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.args[0] << " " << c.input << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << c.args[0] << " " << c.input;
  }
}

TEST(ModelSubtitles, ToolSubtitleOfAFixture) {
  struct Case {
    std::string input;
    int exit_code;
    std::string out;
  };
  // The same "ainfo" member is replaced for 101, whose bankName field supplies the subtitle, but
  // kept for 115, whose details are empty. For 003 the first line of the note is used, and 001
  // with nothing to show gives a dash. The last three inputs lack "details", have a number as
  // "templateUuid", or are no object.
  const Case cases[] = {
      {R"({"templateUuid":"101","createdAt":0,"overview":{"ainfo":"old"},)"
       R"("details":{"sections":[{"name":"s","fields":[{"k":"string","n":"bankName","v":"First Bank","t":""}]}]}})",
       0, "\"First Bank\"\n"},
      {R"({"templateUuid":"115","createdAt":0,"overview":{"ainfo":"kept"},"details":{}})", 0, "\"kept\"\n"},
      {R"({"templateUuid":"003","createdAt":0,"overview":{},"details":{"notesPlain":"line one\nline two"}})", 0,
       "\"line one\"\n"},
      {R"({"templateUuid":"001","createdAt":0,"overview":{},"details":{}})", 0, "\"\u2014\"\n"},
      {R"({"templateUuid":"001","createdAt":0,"overview":{}})", 1, ""},
      {R"({"templateUuid":1,"createdAt":0,"overview":{},"details":{}})", 1, ""},
      {R"([])", 1, ""},
  };
  for (const Case& c : cases) {
    const ToolResult r = run_tool({"subtitle"}, c.input);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.input << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << c.input;
  }
}

}  // namespace
}  // namespace tev_item_tool
