/*
 * Maps a command line to one handler and packs its outcome into a ToolResult, without touching the
 * process's own streams. run_tool finds the command in kCommands, checks the argument count, and
 * calls the handler with the remaining arguments and the raw input. Document commands pass through
 * read_document and write_document, so they share the same object check and compact output.
 * Handlers return a line or a failure text; exit codes, the final newline and the log lines are
 * added by run_tool alone.
 */
#include "testing/tev-item-tool/item_tool.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_document.h"
#include "foundation/tev-log/testing/log_capture.h"
#include "model/tev-item-format/item.h"
#include "model/tev-item-format/testing/stored_item.h"
#include "model/tev-model-item/card_number.h"
#include "model/tev-model-item/expiry_alert.h"
#include "model/tev-model-item/item_details.h"
#include "model/tev-model-item/item_overview.h"
#include "model/tev-model-item/json/overview_keys.h"
#include "model/tev-model-item/json/sections.h"
#include "testing/tev-item-tool/share_commands.h"
#include "testing/tev-item-tool/format_commands.h"

namespace tev_item_tool {

namespace {

// A command's result: the output line, or the display text of its failure.
using CommandResult = tev::Result<std::string, std::string>;

// One row of the command table. arg_count is an exact count, not a minimum, and it is what lets a
// handler index args without a check of its own.
struct Command {
  std::string_view name;
  std::size_t arg_count;
  CommandResult (*run)(const std::vector<std::string>& args, std::string_view input);
};

CommandResult json_failure(const tev_json::Error& error) { return tev::Err(error.display()); }

// Goes through the typed value and not the raw JSON, so input that fits no form of the type fails
// instead of being echoed.
CommandResult alert_time(const std::vector<std::string>&, std::string_view input) {
  auto alert = tev_json::from_text<tev_model_item::ExpiryAlertTime>(input);
  if (!alert.has_value()) return json_failure(alert.error());
  auto text = tev_json::to_json_string(alert.value());
  if (!text.has_value()) return json_failure(text.error());
  return std::move(text).value();
}

CommandResult card_mask(const std::vector<std::string>&, std::string_view input) {
  // The input is not trimmed: a trailing line break counts as part of the text and shows up in the
  // mask. Text that cannot be masked gives an empty optional, printed as null with exit code 0.
  std::optional<std::string> mask = tev_model_item::try_format_credit_card_number(input);
  auto text = tev_json::to_json_string(mask);
  if (!text.has_value()) return json_failure(text.error());
  return std::move(text).value();
}

// A JSON object from stdin, shared as a stored document.
tev::Result<std::shared_ptr<const tev_json::Json>, std::string> read_document(std::string_view input) {
  auto doc = tev_json::Document::parse(input);
  if (!doc.has_value()) return tev::Err(doc.error().display());
  if (!doc.value().is_object()) return tev::Err(std::string("the input must be a JSON object"));
  // The parsed value is moved, not copied, into the shared document; doc is not used after this.
  return std::make_shared<const tev_json::Json>(std::move(doc.value().json()));
}

CommandResult write_document(const tev_json::Json& json) {
  auto text = tev_json::dump(json);
  if (!text.has_value()) return json_failure(text.error());
  return std::move(text).value();
}

// Loads a details document and saves it onto a copy of itself.
CommandResult details(const std::vector<std::string>&, std::string_view input) {
  TEV_ASSIGN_OR_RETURN(std::shared_ptr<const tev_json::Json> stored, read_document(input));
  const tev_model_item::ItemDetails loaded = tev_model_item::ItemDetails::from_raw_parts(stored);
  // The stored document is const and shared with the loader, so saving works on a separate copy.
  tev_json::Json copy = *stored;
  // With KeepUnread on, entries the loader could not read survive the save. A password history
  // entry with the time 1.5 draws a warning when loaded, yet comes back unchanged.
  tev_model_item::json::save_details(copy, loaded, tev_model_item::json::KeepUnread::on());
  return write_document(copy);
}

// Loads a details document and saves it into an empty object.
CommandResult details_fresh(const std::vector<std::string>&, std::string_view input) {
  TEV_ASSIGN_OR_RETURN(std::shared_ptr<const tev_json::Json> stored, read_document(input));
  const tev_model_item::ItemDetails loaded = tev_model_item::ItemDetails::from_raw_parts(stored);
  tev_json::Json fresh = tev_json::Json::object();
  // Nothing is there to build on, so members the writer does not produce are lost: an unknown "x"
  // in the input is absent from the output, while it survives in the details command.
  tev_model_item::json::save_details(fresh, loaded);
  return write_document(fresh);
}

// Loads an overview document of the item ITEM_ID and saves it onto a copy of
// itself with every overview writer, the loaded subtitle kept.
CommandResult overview(const std::vector<std::string>& args, std::string_view input) {
  TEV_ASSIGN_OR_RETURN(std::shared_ptr<const tev_json::Json> stored, read_document(input));
  // The item id comes from the command line and not from the document. args[0] exists because the
  // table demands one argument.
  const auto loaded = tev_model_item::ItemOverview::from_raw_parts(tev_uuid::Uuid<tev_uuid::Item>(args[0]), stored);
  tev_json::Json copy = *stored;
  // Passing the loaded subtitle back keeps it as it was read. save-item differs: there an overview
  // without "ainfo" can gain one from the details.
  tev_model_item::json::save_overview(copy, loaded, loaded.subtitle, tev_model_item::json::KeepUnread::on());
  return write_document(copy);
}

// Builds the item of a stored record from both its documents and writes it
// back with serialize_item: {"overview":…,"details":…}.
CommandResult save_item(const std::vector<std::string>&, std::string_view input) {
  TEV_ASSIGN_OR_RETURN(std::shared_ptr<const tev_json::Json> record, read_document(input));
  // One message answers a record that lacks a needed member or has it in the wrong type.
  const auto item = tev_item_format::testing::item_from_record(*record);
  if (!item.has_value()) {
    return tev::Err(std::string(R"(the input needs "templateUuid" (a string), "overview" and "details" (objects))"));
  }
  auto written = tev_item_format::serialize_item(*item);
  if (!written.has_value()) return tev::Err(std::string("the item could not be written"));
  tev_json::Json out = tev_json::Json::object();
  // Members are printed in the order they are added, so "overview" comes before "details".
  out["overview"] = std::move(written.value().overview);
  out["details"] = std::move(written.value().details);
  return write_document(out);
}

// A new command needs a row here; usage() lists the names from this table in the same order. The
// count must cover the highest index its handler reads from args, as with month-year, which reads
// args[0] and args[1].
constexpr Command kCommands[] = {
    {"alert-time", 0, alert_time},
    {"card-mask", 0, card_mask},
    {"details", 0, details},
    {"details-fresh", 0, details_fresh},
    {"overview", 1, overview},
    {"save-item", 0, save_item},
    {"recipient", 1, recipient_command},
    {"vault-attributes", 0, vault_attributes_command},
    {"subtitle", 0, format_commands::subtitle},
    {"address", 0, format_commands::address},
    {"month-year", 2, format_commands::month_year},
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
  // The switch is recognised only in first place. After the command name, "--log" counts as an
  // ordinary argument and would normally upset the count.
  if (next < args.size() && args[next] == "--log") {
    log = true;
    ++next;
  }
  if (next >= args.size()) return ToolResult{2, "", usage()};
  const Command* command = nullptr;
  for (const Command& c : kCommands) {
    if (c.name == args[next]) command = &c;
  }
  // For {"--log", "overview", "ID"} next is 1, so rest starts at index 2 and holds just "ID". The
  // check above guarantees that next is a valid index, so the plus one reaches at most the end.
  const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(next) + 1, args.end());
  if (command == nullptr || rest.size() != command->arg_count) return ToolResult{2, "", usage()};

  // The capture has to be in place before the command runs and is read before it goes out of
  // scope. Being optional, it is not created at all without --log.
  std::optional<tev_log::testing::ScopedLogCapture> capture;
  if (log) capture.emplace();
  CommandResult result = command->run(rest, input);
  ToolResult out;
  // Log lines are written before any failure text, so with --log the failure is the last thing on
  // stderr.
  if (capture.has_value()) {
    for (const auto& record : capture->records()) {
      out.err += tev_log::level_name(record.level);
      out.err += ' ';
      out.err += record.message;
      out.err += '\n';
    }
  }
  // A successful result leaves exit_code at its default of 0.
  if (result.has_value()) {
    out.out = std::move(result).value() + "\n";
  } else {
    out.err += std::move(result).error() + "\n";
    out.exit_code = 1;
  }
  return out;
}

}  // namespace tev_item_tool
