// EnvironmentsGetVariables from the server's replies to the host's variables:
// the vault record (its type and access), the overview listing (at most one
// item), the item record opened with the vault's key, and its section fields
// as variables in the host's JSON.
//
// Parts (reply_server.h): the vault reply, the listing reply, the item reply
// (served under any item id of the Environment), the overview, the details.
// Findings: a crash, a sanitizer report, a slow input, or a result that is
// not JSON.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/tev-sdk-decrypted-item-api/reply_server.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tev_fuzz_replies::ReplyServer;
  const auto parts = tev_fuzz_replies::split_parts(data, size, 5);
  const std::string_view overview = parts[3], details = parts[4];
  ReplyServer& server = ReplyServer::fresh();
  const std::string env = tev_fuzz_replies::kEnvironment;
  server.reply("/api/v3/vault/" + env, server.seal_into(parts[0], "", ReplyServer::Items::None, overview, details));
  server.reply("/api/v1/vault/" + env + "/items/overviews",
               server.seal_into(parts[1], "", ReplyServer::Items::Overviews, overview, details));
  server.reply_under("/api/v1/vault/" + env + "/item/",
                     server.seal_into(parts[2], "/item", ReplyServer::Items::None, overview, details));
  ReplyServer::check_outcome(server.run(tev_sdk_core::operations::EnvironmentsGetVariables{env}));
  return 0;
}
