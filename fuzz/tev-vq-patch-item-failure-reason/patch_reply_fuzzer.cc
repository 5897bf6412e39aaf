// The reply to an item save, to the host's result: ItemsArchive (one item,
// whose refusal is the host's error) and ItemsDeleteAll (a status per item,
// refusals by reason) on the fuzzed PATCH reply, with the stored item and the
// vault record served as the test server's demo account has them.
//
// Parts (reply_server.h): the PATCH reply, the item reply, the overview, the
// details. Findings: a crash, a sanitizer report, a slow input, or a result
// that is not JSON.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/tev-sdk-decrypted-item-api/reply_server.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tev_fuzz_replies::ReplyServer;
  namespace ops = tev_sdk_core::operations;
  const auto parts = tev_fuzz_replies::split_parts(data, size, 4);
  ReplyServer& server = ReplyServer::fresh();
  const std::string vault = tev_fuzz_replies::kVault, item = tev_fuzz_replies::kItem;
  server.reply_under("/api/v3/vault/" + vault + "/", std::string(parts[0]));
  server.serve_item(parts[1], parts[2], parts[3]);
  // The batch read of ItemsDeleteAll holds the same record.
  std::string batch = R"({"contentVersion":4,"items":[]})";
  try {
    const auto reply = nlohmann::ordered_json::parse(parts[1]);
    if (reply.is_object() && reply.contains("item")) {
      batch = nlohmann::ordered_json{{"contentVersion", 4}, {"items", {reply["item"]}}}.dump();
    }
  } catch (const std::exception&) {
  }
  server.reply("/api/v3/vault/" + vault + "/items/batch",
               server.seal_into(batch, "", ReplyServer::Items::Whole, parts[2], parts[3]));

  ReplyServer::check_outcome(server.run(ops::ItemsArchive{{vault, item}}));
  ReplyServer::check_outcome(server.run(ops::ItemsDeleteAll{{vault, {item}}}));
  return 0;
}
