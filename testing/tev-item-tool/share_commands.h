// tev_item_tool's commands over item shares and vaults:
//   recipient TYPES   TYPES a comma list of E (e-mail) and D (domain), maybe
//                     empty; stdin the text; the recipient as the server reads it
//   vault-attributes  stdin a vault attributes document; read and written back
#ifndef TEV_TESTING_TEV_ITEM_TOOL_SHARE_COMMANDS_H_
#define TEV_TESTING_TEV_ITEM_TOOL_SHARE_COMMANDS_H_

#include <string>
#include <string_view>
#include <vector>

#include "foundation/tev-base/result.h"

namespace tev_item_tool {

// The output line, or the display text of the failure.
tev::Result<std::string, std::string> recipient_command(const std::vector<std::string>& args, std::string_view input);

tev::Result<std::string, std::string> vault_attributes_command(const std::vector<std::string>& args,
                                                               std::string_view input);

}  // namespace tev_item_tool

#endif  // TEV_TESTING_TEV_ITEM_TOOL_SHARE_COMMANDS_H_
