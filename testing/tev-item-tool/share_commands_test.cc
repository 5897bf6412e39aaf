/*
 * Drives the commands through run_tool, so the exit code and the final newline are checked
 * together with the text. A command that fails gives 1 and writes only to the error text; a
 * missing argument gives 2.
 */
#include <gtest/gtest.h>

#include "testing/tev-item-tool/item_tool.h"

namespace tev_item_tool {
namespace {

TEST(ItemTool, RecipientWritesTheServerRecord) {
  struct Case {
    const char* types;
    const char* input;
    int exit_code;
    const char* out;
    const char* err;
  };
  // Outer white space goes and letters become lower case. "*@" and "@" both introduce a domain,
  // which is refused when the list has only E; an empty list refuses even a plain address.
  const Case cases[] = {
      {"E", " Ann@Example.com\n", 0, "{\"type\":\"E\",\"email\":\"ann@example.com\"}\n", ""},
      {"E,D", "*@Example.com", 0, "{\"type\":\"D\",\"domain\":\"example.com\"}\n", ""},
      {"D,E", "@example.com", 0, "{\"type\":\"D\",\"domain\":\"example.com\"}\n", ""},
      {"E", "*@example.com", 1, "", "ToItemShareRecipientError\n"},
      {"", "ann@example.com", 1, "", "ToItemShareRecipientError\n"},
      {"E,X", "ann@example.com", 1, "", "unknown recipient type \"X\"\n"},
      {"E,", "ann@example.com", 1, "", "empty recipient type\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.types) + " " + c.input);
    const ToolResult r = run_tool({"recipient", c.types}, c.input);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_EQ(run_tool({"recipient"}, "ann@example.com").exit_code, 2);
}

TEST(ItemTool, VaultAttributesAreWrittenBack) {
  const ToolResult kept = run_tool({"vault-attributes"}, R"( {"x":[1],"type":"U","name":"t"} )");
  EXPECT_EQ(kept.exit_code, 0);
  // Absent members come back as null, and the unknown "x" is kept but moves behind the known ones.
  EXPECT_EQ(kept.out, R"({"uuid":null,"name":"t","desc":null,"type":"U","avatar":null,"color":null,"x":[1]})"
                      "\n");
  const ToolResult missing = run_tool({"vault-attributes"}, R"({"name":"x"})");
  EXPECT_EQ(missing.exit_code, 1);
  // Column 12 is the closing brace, where the object ends without a type.
  EXPECT_EQ(missing.err, "missing field `type` at line 1 column 12\n");
}

}  // namespace
}  // namespace tev_item_tool
