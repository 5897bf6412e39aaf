// The account store's file routes: the upload's checks and stored blob, the
// downloads' checks and replies, and the files that saved items reference.
// The store calls these with its lock held.
#ifndef TEV_TESTING_TEST_SERVER_STORE_FILES_H_
#define TEV_TESTING_TEST_SERVER_STORE_FILES_H_

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "testing/test-server/codec.h"
#include "testing/test-server/protocol_server.h"

namespace tev_test_server {

struct StoredFile;

// How the downloads answer.
enum class DownloadMode {
  Intact,
  CorruptedByte,  // the stored bytes with the middle byte flipped
  EmptyBody,      // 200 with nothing
};

// POST api/v3/file: "Content-Type" exactly "application/octet-stream",
// "Content-Length" the body's length in decimal, and a body that is not a
// session envelope; else 400. Stores the bytes under a new file id with a new
// signing key and answers {"fileId", "signingKey"} (an oct JWK whose key id
// is the file id), sealed.
SignedReply answer_file_upload(const SignedRequest& r, std::map<std::string, StoredFile>& files);

// The download's "Accept" is "application/octet-stream, application/json".
bool accepts_file_download(const SignedRequest& r);
// The stored bytes, raw, as `mode` says.
SignedReply file_download_reply(const StoredFile& file, DownloadMode mode);

// After an item save (store_patch.h checks the references and their
// signatures): each file that an item the save accepted references is bound
// to that vault and item, so the item's download route serves it and the
// route by id alone no longer does.
void bind_file_references(std::map<std::string, StoredFile>& files, const std::string& vault_uuid,
                          const std::string& request, const SignedReply& reply);

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_STORE_FILES_H_
