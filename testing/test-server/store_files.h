// The account store's file routes: the upload's checks and stored blob, the
// downloads' checks and replies (the item save checks and binds the
// references: store_patch.h).
// The store calls these with its lock held.
#ifndef TEV_TESTING_TEST_SERVER_STORE_FILES_H_
#define TEV_TESTING_TEST_SERVER_STORE_FILES_H_

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "testing/test-server/codec.h"
#include "testing/test-server/protocol_server.h"

namespace tev_test_server {

struct StoredFile;
struct FileSigningKey;

// The signing key as uploads hand it out and item documents carry it: an
// oct JWK whose key id is the file id.
nlohmann::ordered_json signing_key_jwk(const FileSigningKey& key);

// How the downloads answer.
enum class DownloadMode {
  Intact,
  CorruptedByte,  // the stored bytes with the middle byte flipped
  EmptyBody,      // 200 with nothing
};

// What a download sends after the bytes `DownloadMode` says: this many more,
// streamed (Reply::padding), and whether the reply is chunked.
struct DownloadPadding {
  std::size_t bytes = 0;
  bool chunked = false;
};

// POST api/v3/file: "Content-Type" exactly "application/octet-stream",
// "Content-Length" the body's length in decimal, and a body that is not a
// session envelope; else 400. Stores the bytes under a new file id with a new
// signing key and answers {"fileId", "signingKey"} (an oct JWK whose key id
// is the file id), sealed.
SignedReply answer_file_upload(const SignedRequest& r, std::map<std::string, StoredFile>& files);

// The download's "Accept" is "application/octet-stream, application/json".
bool accepts_file_download(const SignedRequest& r);
// The stored bytes, raw, as `mode` says, then the padding.
SignedReply file_download_reply(const StoredFile& file, DownloadMode mode, DownloadPadding padding = {});


}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_STORE_FILES_H_
