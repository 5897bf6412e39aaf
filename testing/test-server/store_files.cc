/*
 * Takes file uploads into the caller's map and builds download replies from what is stored there.
 * An upload gets a fresh id and signing key, which the item save later uses to check file
 * references; a download sends the bytes raw, damaged or padded as asked.
 */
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
  // Parsing without exceptions turns ordinary binary content into a discarded value, which is no
  // object, so it passes as raw bytes.
  const Json parsed = Json::parse(body, nullptr, false);
  return parsed.is_object() && parsed.contains("iv") && parsed.contains("data");
}

}  // namespace

SignedReply answer_file_upload(const SignedRequest& r, std::map<std::string, StoredFile>& files) {
  if (r.request.header("Content-Type") != "application/octet-stream") return refused("content type");
  // Compared as text: a 5-byte body needs "5", and "05" is refused.
  if (r.request.header("Content-Length") != std::to_string(r.plaintext.size())) return refused("content length");
  if (looks_sealed(r.plaintext)) return refused("file body sealed as a request body");
  const std::string id = random_short_id();
  StoredFile file;
  file.bytes = r.plaintext;
  // The id serves as both map key and key id, so the signature check in check_item sees it twice.
  file.signing_key = FileSigningKey{id, random_bytes(32)};
  files[id] = file;
  return SignedReply{200, Json{{"fileId", id}, {"signingKey", signing_key_jwk(*file.signing_key)}}.dump()};
}

Json signing_key_jwk(const FileSigningKey& key) {
  return {{"kty", "oct"},
          {"kid", key.kid},
          {"alg", "A256GCM"},
          {"k", base64url_encode(key.key)},
          {"ext", true},
          {"key_ops", {"encrypt", "decrypt"}}};
}

bool accepts_file_download(const SignedRequest& r) {
  return r.request.header("Accept") == "application/octet-stream, application/json";
}

SignedReply file_download_reply(const StoredFile& file, DownloadMode mode, DownloadPadding padding) {
  // Padding is set whatever the mode, so even EmptyBody can be followed by padding bytes.
  SignedReply reply{200, file.bytes, /*seal=*/false, {{"Content-Type", "application/octet-stream"}}};
  reply.padding = padding.bytes;
  reply.chunked = padding.chunked;
  switch (mode) {
    case DownloadMode::Intact: break;
    case DownloadMode::CorruptedByte:
      // Keeps the length and flips the lowest bit of one byte, index 2 of 5; an empty body has no
      // byte to flip.
      if (!reply.body.empty()) reply.body[reply.body.size() / 2] ^= 0x01;
      break;
    case DownloadMode::EmptyBody: reply.body.clear(); break;
  }
  return reply;
}

}  // namespace tev_test_server
