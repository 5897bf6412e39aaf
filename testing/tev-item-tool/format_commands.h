// tev_item_tool commands over the display texts of items and fields:
//
//   subtitle     stdin {"templateUuid","createdAt","overview","details"}: the
//                item loaded from both documents; its subtitle as a string
//   address      stdin {"street","city","state","country","zip"} (each a
//                string, null or absent): the address laid out by its own
//                country (code and Country value), lines joined by ", "
//   month-year MONTH YEAR   the "MM/YYYY" text as a string
#ifndef TEV_TESTING_TEV_ITEM_TOOL_FORMAT_COMMANDS_H_
#define TEV_TESTING_TEV_ITEM_TOOL_FORMAT_COMMANDS_H_

#include <string>
#include <string_view>
#include <vector>

#include "foundation/tev-base/result.h"

namespace tev_item_tool::format_commands {

// The output line, or the display text of the failure.
using CommandResult = tev::Result<std::string, std::string>;

CommandResult subtitle(const std::vector<std::string>& args, std::string_view input);
CommandResult address(const std::vector<std::string>& args, std::string_view input);
CommandResult month_year(const std::vector<std::string>& args, std::string_view input);

}  // namespace tev_item_tool::format_commands

#endif  // TEV_TESTING_TEV_ITEM_TOOL_FORMAT_COMMANDS_H_
