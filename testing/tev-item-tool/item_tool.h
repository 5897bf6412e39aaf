// tev_item_tool: a test program over the item model.
//
//   tev_item_tool [--log] COMMAND [ARGS]
//
// Reads its input from stdin, prints one line of compact JSON and exits 0; a
// failure prints its display text on stderr and exits 1 (2 for a bad command
// line). With --log every log record the command made is written to stderr,
// one line each: "WARN <message>", "ERROR <message>", ...
//
// Commands:
//   alert-time   stdin a JSON value read as an expiry alert time; written back
//   card-mask    stdin raw text; its masked card-number form as a string, or null
//   details      stdin a details object; loaded and saved onto a copy of itself
//   details-fresh  the same, saved into an empty object
//   overview ITEM_ID  stdin an overview object; loaded and saved onto a copy
//                of itself with every overview writer (the loaded subtitle kept)
//   save-item    stdin {"templateUuid","createdAt","updatedAt","overview","details"}
//                (the times optional, 0); the item built from both documents,
//                written back: {"overview":…,"details":…}
//   recipient TYPES, vault-attributes   see share_commands.h
//   subtitle, address, month-year MONTH YEAR   see format_commands.h
#ifndef TEV_TESTING_TEV_ITEM_TOOL_ITEM_TOOL_H_
#define TEV_TESTING_TEV_ITEM_TOOL_ITEM_TOOL_H_

#include <string>
#include <string_view>
#include <vector>

namespace tev_item_tool {

struct ToolResult {
  int exit_code = 0;
  std::string out;  // stdout
  std::string err;  // stderr
};

// Runs the tool with `args` (without the program name) on `input`.
ToolResult run_tool(const std::vector<std::string>& args, std::string_view input);

}  // namespace tev_item_tool

#endif  // TEV_TESTING_TEV_ITEM_TOOL_ITEM_TOOL_H_
