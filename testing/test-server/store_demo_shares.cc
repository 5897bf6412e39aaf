// The demo account's sharing: the policies of its items and the recipients
// the account refuses.
#include <nlohmann/json.hpp>

#include <string>

#include "testing/test-server/store_demo.h"

namespace tev_test_server {

namespace {

constexpr const char* kKeylessGroup = "keylessgroup00000000000001";

// Public and Authenticated shares for e-mail and domain recipients, one
// week by default and two at most, no view limit, no files.
constexpr const char* kLoginPolicy =
    R"({"allowedTypes":["P","A"],"allowedRecipientTypes":["E","D"],"maxExpiry":1209600,"defaultExpiry":604800,)"
    R"("files":{"allowed":false,"maxSize":0}})";
// Items with files: shared with their files, for a week at most.
constexpr const char* kFilesPolicy =
    R"({"allowedTypes":["P","A"],"allowedRecipientTypes":["E","D"],"maxExpiry":2592000,"defaultExpiry":86400,)"
    R"("files":{"allowed":true,"maxSize":1048576,"maxExpiry":604800,"defaultExpiry":86400}})";

// Values no host policy holds: a share type letter and a lifetime unknown.
constexpr const char* kUnknownLetterPolicy =
    R"({"allowedTypes":["P","X"],"allowedRecipientTypes":["E"],"maxExpiry":86400,"defaultExpiry":3600,)"
    R"("files":{"maxSize":0}})";
constexpr const char* kUnknownDurationPolicy =
    R"({"allowedTypes":["P"],"allowedRecipientTypes":["E"],"maxExpiry":1000,"defaultExpiry":3600,)"
    R"("files":{"maxSize":0}})";

}  // namespace

void add_demo_shares(AccountStore& store, DemoAccount& demo) {
  const auto policy_for = [&](const std::string& item, const char* policy) {
    const auto id = demo.items.find("Demo Vault/" + item);
    if (id != demo.items.end()) store.set_item_share_policy(id->second, policy);
  };
  policy_for("Login", kLoginPolicy);
  policy_for("Files", kFilesPolicy);
  policy_for("Notes", kUnknownLetterPolicy);
  policy_for("Readme", kUnknownDurationPolicy);
  store.set_rejected_recipients({R"({"type":"E","email":"blocked@example.com"})"});
  // Listed by the account, but without a public key.
  store.add_group(StoredGroup{.uuid = kKeylessGroup, .type = "U", .name = "Keyless Group"});
}

}  // namespace tev_test_server
