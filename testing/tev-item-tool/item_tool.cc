#include "testing/tev-item-tool/item_tool.h"

#include <functional>
#include <optional>
#include <utility>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_document.h"
#include "foundation/tev-log/testing/log_capture.h"
#include "model/tev-model-item/card_number.h"
#include "model/tev-model-item/expiry_alert.h"

namespace tev_item_tool {

namespace {

// A command's result: the output line, or the display text of its failure.
using CommandResult = tev::Result<std::string, std::string>;

struct Command {
  std::string_view name;
  std::size_t arg_count;
  CommandResult (*run)(const std::vector<std::string>& args, std::string_view input);
};

CommandResult json_failure(const tev_json::Error& error) { return tev::Err(error.display()); }

CommandResult alert_time(const std::vector<std::string>&, std::string_view input) {
  auto alert = tev_json::from_text<tev_model_item::ExpiryAlertTime>(input);
  if (!alert.has_value()) return json_failure(alert.error());
  auto text = tev_json::to_json_string(alert.value());
  if (!text.has_value()) return json_failure(text.error());
  return std::move(text).value();
}

CommandResult card_mask(const std::vector<std::string>&, std::string_view input) {
  std::optional<std::string> mask = tev_model_item::try_format_credit_card_number(input);
  auto text = tev_json::to_json_string(mask);
  if (!text.has_value()) return json_failure(text.error());
  return std::move(text).value();
}

constexpr Command kCommands[] = {
    {"alert-time", 0, alert_time},
    {"card-mask", 0, card_mask},
};

std::string usage() {
  std::string text = "usage: tev_item_tool [--log] COMMAND [ARGS]\ncommands:";
  for (const Command& c : kCommands) {
    text += ' ';
    text += c.name;
  }
  return text + "\n";
}

}  // namespace

ToolResult run_tool(const std::vector<std::string>& args, std::string_view input) {
  std::size_t next = 0;
  bool log = false;
  if (next < args.size() && args[next] == "--log") {
    log = true;
    ++next;
  }
  if (next >= args.size()) return ToolResult{2, "", usage()};
  const Command* command = nullptr;
  for (const Command& c : kCommands) {
    if (c.name == args[next]) command = &c;
  }
  const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(next) + 1, args.end());
  if (command == nullptr || rest.size() != command->arg_count) return ToolResult{2, "", usage()};

  std::optional<tev_log::testing::ScopedLogCapture> capture;
  if (log) capture.emplace();
  CommandResult result = command->run(rest, input);
  ToolResult out;
  if (capture.has_value()) {
    for (const auto& record : capture->records()) {
      out.err += tev_log::level_name(record.level);
      out.err += ' ';
      out.err += record.message;
      out.err += '\n';
    }
  }
  if (result.has_value()) {
    out.out = std::move(result).value() + "\n";
  } else {
    out.err += std::move(result).error() + "\n";
    out.exit_code = 1;
  }
  return out;
}

}  // namespace tev_item_tool
