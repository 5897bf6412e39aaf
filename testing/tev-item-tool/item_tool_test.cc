/*
 * Tests the item commands, chiefly through run_tool in the test process, which gives exact control
 * over input and both outputs. One test starts the built program through the shell, to cover the
 * path from real stdin to stdout, stderr and the exit status. The save tests compare whole
 * documents as text, so a change in member order or number form fails them as surely as lost data.
 */
#include "testing/tev-item-tool/item_tool.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/tev-json/json_document.h"
#include "model/tev-item-format/testing/fixture_files.h"

namespace tev_item_tool {
namespace {

TEST(ItemTool, AlertTimeWritesBackWhatItReads) {
  struct Case {
    const char* input;
    int exit_code;
    const char* out;
    const char* err_starts;
  };
  // Spaces around the input disappear, but the order of object members stays, as in {"b":1,"a":2}.
  // Input that is valid JSON of the wrong form and input that breaks off midway give different
  // messages.
  const Case cases[] = {
      {R"( ["oneWeek", 604800] )", 0, "[\"oneWeek\",604800]\n", ""},
      {R"([{"b":1,"a":2},5])", 0, "[{\"b\":1,\"a\":2},5]\n", ""},
      {R"(["soon",{"b":1}])", 1, "", "data did not match any variant of untagged enum ExpiryAlertTime"},
      {"1700000000", 0, "1700000000\n", ""},
      {R"(["oneWeek"])", 1, "", "data did not match any variant of untagged enum ExpiryAlertTime"},
      {"-1", 1, "", "data did not match any variant of untagged enum ExpiryAlertTime"},
      {"[1,", 1, "", "EOF while parsing"},
  };
  for (const Case& c : cases) {
    const ToolResult r = run_tool({"alert-time"}, c.input);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.input;
    EXPECT_EQ(r.out, c.out) << c.input;
    // rfind with position 0 can match only at the start, so this is a prefix test. The empty
    // prefix of the success rows matches whatever stderr holds.
    EXPECT_EQ(r.err.rfind(c.err_starts, 0), 0u) << c.input << ": " << r.err;
  }
}

TEST(ItemTool, CardMaskTakesRawText) {
  EXPECT_EQ(run_tool({"card-mask"}, "4111111111111111").out, "\"4111 **** 1111\"\n");
  // The line break is the eighth character and is kept in the tail, so the mask ends in 111 and an
  // escaped \n. Seven characters, as on the next line, are too few and give null.
  EXPECT_EQ(run_tool({"card-mask"}, "4111111\n").out, "\"4111 **** 111\\n\"\n");
  EXPECT_EQ(run_tool({"card-mask"}, "1234567").out, "null\n");
  EXPECT_EQ(run_tool({"--log", "card-mask"}, "1234567").err, "");
}

TEST(ItemTool, DetailsSaveOntoACopyOrAfresh) {
  // Holds deliberate oddities: an unknown member "x", a bare 3 among the fields, and a history
  // time that is not an integer.
  const std::string stored =
      R"({"uuid":"i","x":1,"sections":[{"name":"s","title":"S","fields":[{"t":"","n":"f","k":"url","v":"v"},3]}],)"
      R"("notesPlain":"n","passwordHistory":[{"value":"p","time":1.5}]})";
  const ToolResult onto = run_tool({"--log", "details"}, stored);
  EXPECT_EQ(onto.exit_code, 0);
  // Saving onto the copy must give back the input byte for byte, even though loading it warned
  // four times.
  EXPECT_EQ(onto.out, stored + "\n");
  EXPECT_EQ(onto.err, "WARN unable to load invalid SectionField object data\n"
                      "WARN invalid time value for PasswordHistory item\n"
                      "WARN unable to load invalid PasswordHistory object data\n"
                      "WARN invalid time value for PasswordHistory item\n");
  const ToolResult fresh = run_tool({"details-fresh"}, stored);
  // Into an empty object, "uuid", "x" and the history are not written and "notesPlain" comes
  // first, yet the bare 3 still stands among the fields.
  EXPECT_EQ(fresh.out, R"({"notesPlain":"n","sections":[{"name":"s","title":"S","fields":[{"t":"","n":"f","k":"url","v":"v"},3]}]})"
                       "\n");
  // The same document is loaded as above, but without --log the warnings do not reach stderr.
  EXPECT_EQ(fresh.err, "");
  const ToolResult not_object = run_tool({"details"}, "[1]");
  EXPECT_EQ(not_object.exit_code, 1);
  EXPECT_EQ(not_object.err, "the input must be a JSON object\n");
}

TEST(ItemTool, BadCommandLinesAreRefused) {
  // No command at all, the switch with no command, an unknown name, and one argument too many. All
  // must stop before a command runs, with the usage text on stderr.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--log"}, {"nonsense"}, {"card-mask", "extra"}}) {
    const ToolResult r = run_tool(args, "");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("usage: tev_item_tool"), std::string::npos);
  }
}

// Binary mode keeps line ends as they were written. A file that cannot be opened reads as empty.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ItemTool, TheProgramUsesStdinStdoutAndItsExitCode) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // files.
  const auto dir = std::filesystem::temp_directory_path() / ("tev_item_tool_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The unnamed stream is closed at the end of this statement, so the text is on disk before the
  // program reads it.
  std::ofstream(dir / "in") << R"(["oneWeek",-3])";
  const std::string command = std::string(TEV_ITEM_TOOL) + " --log alert-time < " + (dir / "in").string() + " > " +
                              (dir / "out").string() + " 2> " + (dir / "err").string();
  const int status = std::system(command.c_str());
  // std::system returns a wait status here, not the exit code; WEXITSTATUS means something only
  // after WIFEXITED has held.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(read_file(dir / "out"), "");
  EXPECT_NE(read_file(dir / "err").find("data did not match any variant of untagged enum ExpiryAlertTime"),
            std::string::npos);
  // Opening the file again truncates it, so nothing of the first input remains. No line break is
  // added, since card-mask would keep it in the output.
  std::ofstream(dir / "in") << "4111111111111111";
  ASSERT_EQ(std::system((std::string(TEV_ITEM_TOOL) + " card-mask < " + (dir / "in").string() + " > " +
                         (dir / "out").string()).c_str()),
            0);
  EXPECT_EQ(read_file(dir / "out"), "\"4111 **** 1111\"\n");
  std::filesystem::remove_all(dir);
}

TEST(ItemTool, SaveItemGivesBackTheStoredDocumentsOfEveryFixture) {
  std::size_t count = 0;
  for (const auto& [name, text] : tev_item_format::testing::fixture_texts()) {
    auto record = tev_json::Document::parse(text);
    ASSERT_TRUE(record.has_value()) << name;
    // Built in the order save-item writes, overview first, because the comparison below is on
    // text. The record's other members are left out, as the command does not print them.
    tev_json::Json want = tev_json::Json::object();
    want["overview"] = record.value().json()["overview"];
    want["details"] = record.value().json()["details"];
    const ToolResult r = run_tool({"save-item"}, text);
    EXPECT_EQ(r.exit_code, 0) << name << ": " << r.err;
    EXPECT_EQ(r.out, tev_json::dump(want).value() + "\n") << name;
    ++count;
  }
  // Pins the number of fixtures, so the loop cannot pass by finding none or only some of them.
  EXPECT_EQ(count, 32u);
}

TEST(ItemTool, SaveItemWritesAnItemWithoutTimesAndRefusesOtherInput) {
  const ToolResult r =
      run_tool({"save-item"}, R"({"templateUuid":"003","overview":{"title":"T","zz":1},"details":{"notesPlain":"a\nb"}})");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The unknown "zz" is kept, and "ainfo" is added from the first line of the note "a\nb".
  EXPECT_EQ(r.out, R"({"overview":{"title":"T","zz":1,"ainfo":"a"},"details":{"notesPlain":"a\nb"}})" "\n");
  // An array, a record without "templateUuid", an overview that is an array, a number as
  // "templateUuid", and broken JSON. Each must fail with some text on stderr and nothing on
  // stdout.
  for (const char* input : {"[]", R"({"overview":{},"details":{}})", R"({"templateUuid":"001","overview":[],"details":{}})",
                            R"({"templateUuid":1,"overview":{},"details":{}})", "{"}) {
    const ToolResult bad = run_tool({"save-item"}, input);
    EXPECT_EQ(bad.exit_code, 1) << input;
    EXPECT_EQ(bad.out, "") << input;
    EXPECT_FALSE(bad.err.empty()) << input;
  }
}

}  // namespace
}  // namespace tev_item_tool
