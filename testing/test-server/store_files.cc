#include "testing/test-server/store_files.h"

#include <string_view>
#include <utility>
#include <vector>

#include "testing/test-server/account_fixture.h"
#include "testing/test-server/account_store.h"
#include "testing/test-server/server_crypto.h"

namespace tev_test_server {
namespace {

using Json = nlohmann::ordered_json;

SignedReply refused(std::string_view reason) {
  return SignedReply{400, Json{{"reason", reason}}.dump(), /*seal=*/false};
}

// A session envelope where raw bytes belong.
bool looks_sealed(const std::string& body) {
  const Json parsed = Json::parse(body, nullptr, false);
  return parsed.is_object() && parsed.contains("iv") && parsed.contains("data");
}

}  // namespace

SignedReply answer_file_upload(const SignedRequest& r, std::map<std::string, StoredFile>& files) {
  if (r.request.header("Content-Type") != "application/octet-stream") return refused("content type");
  if (r.request.header("Content-Length") != std::to_string(r.plaintext.size())) return refused("content length");
  if (looks_sealed(r.plaintext)) return refused("file body sealed as a request body");
  const std::string id = random_short_id();
  StoredFile file;
  file.bytes = r.plaintext;
  file.signing_key = random_bytes(32);
  files[id] = file;
  return SignedReply{200, Json{{"fileId", id},
                               {"signingKey",
                                {{"kty", "oct"},
                                 {"kid", id},
                                 {"alg", "A256GCM"},
                                 {"k", base64url_encode(file.signing_key)},
                                 {"ext", true},
                                 {"key_ops", {"encrypt", "decrypt"}}}}}
                              .dump()};
}

bool accepts_file_download(const SignedRequest& r) {
  return r.request.header("Accept") == "application/octet-stream, application/json";
}

SignedReply file_download_reply(const StoredFile& file, DownloadMode mode) {
  SignedReply reply{200, file.bytes, /*seal=*/false, {{"Content-Type", "application/octet-stream"}}};
  switch (mode) {
    case DownloadMode::Intact: break;
    case DownloadMode::CorruptedByte:
      if (!reply.body.empty()) reply.body[reply.body.size() / 2] ^= 0x01;
      break;
    case DownloadMode::EmptyBody: reply.body.clear(); break;
  }
  return reply;
}

std::optional<std::string> attach_file_references(std::map<std::string, StoredFile>& files,
                                                  const std::string& vault_uuid, const Json& patch) {
  const auto references = patch.find("fileReferences");
  if (references == patch.end()) return std::nullopt;
  if (!references->is_array()) return "fileReferences is not an array";
  const std::string item = patch.value("uuid", "");
  const std::int64_t version = patch.value("itemVersion", std::int64_t{0});
  std::vector<std::string> ids;
  for (const Json& reference : *references) {
    if (!reference.is_object() || !reference.contains("fileId") || !reference["fileId"].is_string() ||
        !reference.contains("signature") || !reference["signature"].is_string()) {
      return "malformed file reference";
    }
    const std::string id = reference["fileId"].get<std::string>();
    auto file = files.find(id);
    if (file == files.end() || file->second.signing_key.empty()) return "unknown file " + id;
    // The key id the upload gave is the file id.
    const Bytes expected =
        hmac_sha256(file->second.signing_key, to_bytes(id + id + item + std::to_string(version)));
    const std::optional<Bytes> signature = base64url_decode(reference["signature"].get<std::string>());
    if (!signature || !equal_consttime(*signature, expected)) return "bad signature for file " + id;
    ids.push_back(id);
  }
  for (const std::string& id : ids) files[id].item = std::make_pair(vault_uuid, item);
  return std::nullopt;
}

}  // namespace tev_test_server
