/*
 * Saves a batch of items into one vault and reports the outcome per item. The request's shape and
 * path version are checked first; then the items are taken in order, and each is refused with a
 * code or written straight into the vault and file map of the context. A later patch therefore
 * sees what an earlier one in the same request stored. The content version goes up after the loop,
 * and the reply carries the new value.
 */
#include "testing/test-server/store_patch.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <variant>

#include "testing/test-server/codec.h"
#include "testing/test-server/jwe_envelope.h"
#include "testing/test-server/server_crypto.h"

namespace tev_test_server {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kBadRequestBody = 100;
constexpr int kRaceCondition = 104;
constexpr int kFileNotFound = 105;

// The pointer refers into `object` and is good only while that value lives unchanged. Null covers
// both a missing member and one that is not a string.
const std::string* text_member(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

std::optional<std::int64_t> integer_member(const Json& object, const char* key) {
  auto it = object.find(key);
  // A number written with a fraction, such as 2.0, is not an integer here and counts as missing.
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<std::int64_t>();
}

// The envelope opens with the vault key to a JSON object.
bool opens_to_object(const VaultKeyFixture& key, const Json& envelope) {
  if (!envelope.is_object()) return false;
  auto plain = open_envelope(key.key, key.kid, envelope.dump());
  if (!std::holds_alternative<std::string>(plain)) return false;
  const Json document = Json::parse(std::get<std::string>(plain), nullptr, /*allow_exceptions=*/false);
  return !document.is_discarded() && document.is_object();
}

// The refusal code of one item, or none when it may be stored.
std::optional<int> check_item(const PatchContext& c, const Json& patch, const std::string& id, std::int64_t version) {
  auto stored = std::find_if(c.vault.items.begin(), c.vault.items.end(), [&](const auto& e) { return e.first == id; });
  if (stored != c.vault.items.end()) {
    const Json record = Json::parse(stored->second);
    // The patch names the version it was made from: with 3 stored, it must say 3, and the save
    // then writes 4. A stored record without an integer version counts as 0.
    if (integer_member(record, "itemVersion").value_or(0) != version) return kRaceCondition;
  }
  if (c.key != nullptr) {
    const std::string* encrypted_by = text_member(patch, "encryptedBy");
    if (encrypted_by == nullptr || *encrypted_by != c.key->kid) return kBadRequestBody;
    // A missing envelope becomes null, which opens_to_object refuses like a malformed one.
    if (!opens_to_object(*c.key, patch.value("encOverview", Json())) ||
        !opens_to_object(*c.key, patch.value("encDetails", Json()))) {
      return kBadRequestBody;
    }
  }
  // An absent or null list has nothing to iterate, so an item without files passes.
  for (const Json& reference : patch.value("fileReferences", Json::array())) {
    const std::string* file_id = reference.is_object() ? text_member(reference, "fileId") : nullptr;
    const std::string* signature = reference.is_object() ? text_member(reference, "signature") : nullptr;
    if (file_id == nullptr || signature == nullptr) return kBadRequestBody;
    auto file = c.files.find(*file_id);
    if (file == c.files.end()) return kFileNotFound;
    if (!file->second.signing_key) return kBadRequestBody;
    const FileSigningKey& signing = *file->second.signing_key;
    // The signed text has no separators, and the version is the one sent, before the increment.
    // Key id and file id "f1", item "i1" and version 3 give "f1f1i13".
    const Bytes expected =
        hmac_sha256(signing.key, to_bytes(signing.kid + *file_id + id + std::to_string(version)));
    const auto given = base64url_decode(*signature);
    if (!given || !equal_consttime(*given, expected)) return kBadRequestBody;
  }
  return std::nullopt;
}

}  // namespace

int patch_failure_code(int reason) {
  // Reason 4 maps to 104; a reason outside 0 to 7 gets 102, the same code as reason 7.
  static constexpr int kCodes[] = {1, 100, 101, 103, 104, 105, 106, 102};
  return reason >= 0 && reason < 8 ? kCodes[reason] : 102;
}

SignedReply save_vault_items(const PatchContext& c, const std::string& body) {
  const Json patches = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (patches.is_discarded() || !patches.is_array()) return SignedReply{400, R"({"reason":"bad request"})", false};
  // Compared as text, so "07" does not match content version 7.
  if (c.path_version != std::to_string(c.vault.content_version)) {
    return SignedReply{409, R"({"reason":"conflict"})", false};
  }
  Json updated = Json::object();
  Json failed = Json::object();
  bool stored_any = false;
  for (const Json& patch : patches) {
    const std::string* uuid = patch.is_object() ? text_member(patch, "uuid") : nullptr;
    const std::optional<std::int64_t> version = patch.is_object() ? integer_member(patch, "itemVersion") : std::nullopt;
    if (uuid == nullptr || !version) return SignedReply{400, R"({"reason":"bad request"})", false};
    const std::string id = *uuid;
    // The script is consulted before check_item, so a scripted id is refused whatever its patch
    // contains, and nothing of it is stored.
    if (auto scripted = c.script.refusals.find(id); scripted != c.script.refusals.end()) {
      failed[id] = patch_failure_code(scripted->second);
      if (c.script.refusals_also_updated) updated[id] = *version + 1;
      continue;
    }
    if (auto refused = check_item(c, patch, id, *version)) {
      failed[id] = *refused;
      continue;
    }
    // The record starts as a copy of the patch, so members not touched below are stored as the
    // client sent them.
    Json record = patch;
    record["itemVersion"] = *version + 1;
    record["changerUuid"] = c.changer_uuid;
    record.erase("encryptedBy");
    // check_item has already found text ids and stored files for these references, so the
    // dereference holds and the lookup adds no new entry.
    for (const Json& reference : patch.value("fileReferences", Json::array())) {
      c.files[*text_member(reference, "fileId")].item = std::make_pair(c.vault.uuid, id);
    }
    record.erase("fileReferences");
    auto it = std::find_if(c.vault.items.begin(), c.vault.items.end(), [&](const auto& e) { return e.first == id; });
    // A new id is appended, while a known one is replaced in place and keeps its position.
    if (it == c.vault.items.end()) c.vault.items.emplace_back(id, record.dump());
    else it->second = record.dump();
    stored_any = true;
    // An omitted id has been stored all the same; the reply just does not mention it.
    if (!c.script.omitted.contains(id)) updated[id] = *version + 1;
  }
  // One step per request: three items stored at version 7 lead to 8, not 10.
  if (stored_any) ++c.vault.content_version;
  Json reply = {{"contentVersion", c.vault.content_version}};
  if (!c.script.without_updated_items) reply["updatedItems"] = updated;
  // "failedItems" appears only when something was refused, whereas "updatedItems" is sent even
  // when empty unless the script drops it.
  if (!failed.empty()) reply["failedItems"] = failed;
  return SignedReply{200, reply.dump()};
}

}  // namespace tev_test_server
