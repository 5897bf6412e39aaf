// File reads from the server's replies to the host's bytes: ItemsGet on an
// item record whose details name files (section file fields, a Document's
// document), then, as a host would, ItemsFilesRead with each file's
// attributes from that result, answered by the download reply.
//
// Parts (reply_server.h): the item reply, the overview, the details, the
// download reply (the rest of the input, any bytes). Findings: a crash, a
// sanitizer report, a slow input, or a result that is not JSON.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/tev-sdk-decrypted-item-api/reply_server.h"

namespace {

// The attributes of every file of the host's item: "files" entries and the
// "document" of a Document item.
std::vector<nlohmann::ordered_json> file_attributes(std::string_view item_json) {
  std::vector<nlohmann::ordered_json> out;
  try {
    const auto item = nlohmann::ordered_json::parse(item_json);
    if (item.contains("files") && item["files"].is_array()) {
      for (const auto& file : item["files"]) {
        if (file.is_object() && file.contains("attributes")) out.push_back(file["attributes"]);
      }
    }
    if (item.contains("document") && item["document"].is_object()) out.push_back(item["document"]);
  } catch (const std::exception&) {
    std::abort();  // the host's item is JSON
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tev_fuzz_replies::ReplyServer;
  namespace ops = tev_sdk_core::operations;
  const auto parts = tev_fuzz_replies::split_parts(data, size, 4);
  ReplyServer& server = ReplyServer::fresh();
  const std::string vault = tev_fuzz_replies::kVault, item = tev_fuzz_replies::kItem;
  server.serve_item(parts[0], parts[1], parts[2]);
  server.reply_under("/api/v2/file/", std::string(parts[3]), /*raw=*/true);
  server.reply_under("/api/v3/file/", std::string(parts[3]), /*raw=*/true);

  const auto got = server.run(ops::ItemsGet{{vault, item}});
  ReplyServer::check_outcome(got);
  if (!got.has_value()) return 0;
  const auto attributes = file_attributes(std::string_view(got.value().data(), got.value().size()));
  for (std::size_t i = 0; i < attributes.size() && i < 2; ++i) {
    // The host hands back the attributes it received.
    auto attr = tev_json::from_text<tev_sdk_core::model::item::FileAttributes>(attributes[i].dump());
    if (!attr.has_value()) std::abort();
    ReplyServer::check_outcome(server.run(ops::ItemsFilesRead{vault, item, std::move(attr).value()}));
  }
  return 0;
}
