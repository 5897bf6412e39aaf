// Item reads from the server's replies to the host's records: ItemsGet on an
// item record, ItemsGetAll on a batch reply and ItemsList on an overview
// listing, each record opened with the vault's key, read as the item model
// (SSH keys described, one-time codes computed, files and documents read)
// and written as the host's JSON.
//
// Parts (reply_server.h): the item reply, the overview, the details, the
// listing reply, the batch reply. Findings: a crash, a sanitizer report, a
// slow input, or a result that is not JSON.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/tev-sdk-decrypted-item-api/reply_server.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tev_fuzz_replies::ReplyServer;
  namespace ops = tev_sdk_core::operations;
  const auto parts = tev_fuzz_replies::split_parts(data, size, 5);
  const std::string_view overview = parts[1], details = parts[2];
  ReplyServer& server = ReplyServer::fresh();
  const std::string vault = std::string("/api/v1/vault/") + tev_fuzz_replies::kVault;
  const std::string v3 = std::string("/api/v3/vault/") + tev_fuzz_replies::kVault;
  server.serve_item(parts[0], overview, details);
  server.reply(vault + "/items/overviews",
               server.seal_into(parts[3], "", ReplyServer::Items::Overviews, overview, details));
  server.reply(v3 + "/items/batch", server.seal_into(parts[4], "", ReplyServer::Items::Whole, overview, details));

  const std::string vault_id = tev_fuzz_replies::kVault, item_id = tev_fuzz_replies::kItem;
  ReplyServer::check_outcome(server.run(ops::ItemsGet{{vault_id, item_id}}));
  ReplyServer::check_outcome(server.run(ops::ItemsGetAll{{vault_id, {item_id}}}));
  ReplyServer::check_outcome(server.run(ops::ItemsList{vault_id, {}}));
  return 0;
}
