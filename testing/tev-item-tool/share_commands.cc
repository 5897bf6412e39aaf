/*
 * Turns stdin text into a typed value and writes that value back as JSON. Both commands stop at
 * the first failure and return its display text as the error, so a caller gets either a complete
 * result or a reason, not both.
 */
#include "testing/tev-item-tool/share_commands.h"

#include "foundation/tev-json/json_writer.h"
#include "model/tev-item-share-validation/share_recipient.h"
#include "model/tev-model-vault/vault_attributes.h"
#include "vq/tev-vq-types/item_share.h"

namespace tev_item_tool {

namespace {

using tev_vq_types::item_share::AllowedRecipientType;

// "E,D" and the like; the empty text is the empty list.
tev::Result<std::vector<AllowedRecipientType>, std::string> read_types(std::string_view list) {
  std::vector<AllowedRecipientType> types;
  // For "E,D" the first pass takes "E" and drops "E,"; the second finds no comma, takes "D" and
  // leaves the loop. Order and repeats are kept as given.
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view entry = list.substr(0, comma);
    if (entry == "E") {
      types.push_back(AllowedRecipientType::Email);
    } else if (entry == "D") {
      types.push_back(AllowedRecipientType::Domain);
    } else {
      // An empty entry before another comma, as in "E,,D", ends up here and is reported as unknown
      // type "".
      return tev::Err("unknown recipient type \"" + std::string(entry) + "\"");
    }
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
    // "E," leaves nothing after its comma; without this check the loop would simply end and accept
    // it as "E".
    if (list.empty()) return tev::Err(std::string("empty recipient type"));
  }
  return types;
}

}  // namespace

tev::Result<std::string, std::string> recipient_command(const std::vector<std::string>& args, std::string_view input) {
  // The caller must have made sure that args has an element.
  TEV_ASSIGN_OR_RETURN(std::vector<AllowedRecipientType> types, read_types(args[0]));
  auto recipient = tev_item_share_validation::to_item_share_recipient(std::string(input), types);
  if (!recipient.has_value()) return tev::Err(std::string(display_text(recipient.error())));
  auto text = tev_json::to_json_string(recipient.value());
  if (!text.has_value()) return tev::Err(text.error().display());
  return std::move(text).value();
}

tev::Result<std::string, std::string> vault_attributes_command(const std::vector<std::string>&,
                                                               std::string_view input) {
  auto attributes = tev_json::from_text<tev_model_vault::VaultAttributes>(input);
  if (!attributes.has_value()) return tev::Err(attributes.error().display());
  auto text = tev_json::to_json_string(attributes.value());
  if (!text.has_value()) return tev::Err(text.error().display());
  return std::move(text).value();
}

}  // namespace tev_item_tool
