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

}  // namespace
}  // namespace tev_item_tool
