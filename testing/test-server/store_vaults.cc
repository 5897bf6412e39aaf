/*
 * Decides whether a vault request body is acceptable by actually decrypting it, and answers with a
 * reason when it is not. Data moves in two stages: an access record yields the vault key's JWK
 * text through the accessor's RSA private key, and that JWK then opens the sealed attributes.
 * Creation runs both stages and checks that the records agree on one key. The two update checks
 * start from a vault key the caller already has, which can be recovered from the stored combined
 * record. No state is kept between calls, and the first failed check decides the reason.
 */
#include "testing/test-server/store_vaults.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "testing/test-server/codec.h"
#include "testing/test-server/jwe_envelope.h"

namespace tev_test_server {
namespace {

using Json = nlohmann::ordered_json;

// Folds a missing member and one that is not a string into the empty string, so a record with
// "acl": 2 gives "" for "acl". Callers that compare two results therefore cannot tell absent from
// empty.
std::string text_of(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The wrapped key's plaintext, opened with the private half of the
// accessor the record names.
std::variant<std::string, VaultRefusal> open_record_key(const Json& record, const WrappingKeys& keys) {
  // A text that failed to parse arrives here as a discarded value, which is not an object either,
  // so callers need no parse check of their own.
  if (!record.is_object()) return VaultRefusal{"access record is not an object"};
  const std::string type = text_of(record, "accessorType");
  const std::string accessor = text_of(record, "accessorUuid");
  const std::string encrypted_by = text_of(record, "encryptedBy");
  const auto envelope = record.find("encVaultKey");
  if (envelope == record.end() || !envelope->is_object()) return VaultRefusal{"access record has no encVaultKey"};
  const RsaKeyPairFixture* key = nullptr;
  if (type == "user") {
    if (accessor != keys.user_uuid) return VaultRefusal{"user record of another user"};
    // The account has several keysets, so encryptedBy picks among them; with no match key stays
    // null and is refused below.
    for (const RsaKeyPairFixture* k : keys.keysets)
      if (k->kid() == encrypted_by) key = k;
  } else if (type == "group") {
    // A group has a single key, found by the group id, and encryptedBy must still equal that key's
    // own id.
    const auto group = keys.groups.find(accessor);
    if (group == keys.groups.end()) return VaultRefusal{"group without a private key: " + accessor};
    if (group->second->kid() == encrypted_by) key = group->second;
  } else {
    return VaultRefusal{"unknown accessorType"};
  }
  if (key == nullptr) return VaultRefusal{"encryptedBy names no key of the accessor: " + encrypted_by};
  // The envelope is written back to text because unwrap takes JSON text; an empty result means
  // that the key did not open it.
  std::optional<std::string> plain = key->unwrap(envelope->dump());
  if (!plain) return VaultRefusal{"encVaultKey does not open with the accessor's key"};
  return std::move(*plain);
}

// The attributes' plaintext, opened with the vault key's JWK.
std::variant<Json, VaultRefusal> open_attributes(const Json& enc_attrs, const std::string& vault_key_jwk) {
  // With exceptions off, bad input parses to a discarded value, so the is_object test below covers
  // malformed text as well.
  const Json jwk = Json::parse(vault_key_jwk, nullptr, /*allow_exceptions=*/false);
  if (!jwk.is_object() || text_of(jwk, "kty") != "oct") return VaultRefusal{"vault key is not a symmetric JWK"};
  const std::optional<Bytes> key = base64url_decode(text_of(jwk, "k"));
  // The size is that of the decoded bytes, not of the base64url text, which is 43 characters for
  // 32 bytes.
  if (!key || key->size() != 32) return VaultRefusal{"vault key is not 32 bytes"};
  auto opened = open_envelope(*key, text_of(jwk, "kid"), enc_attrs.dump());
  if (auto* refusal = std::get_if<EnvelopeRefusal>(&opened)) return VaultRefusal{"encAttrs: " + refusal->reason};
  Json attrs = Json::parse(std::get<std::string>(opened), nullptr, /*allow_exceptions=*/false);
  if (!attrs.is_object()) return VaultRefusal{"encAttrs is not a JSON object"};
  return attrs;
}

// Two JWK texts of one key: the same key id and key bytes.
bool same_key(const std::string& a, const std::string& b) {
  const Json x = Json::parse(a, nullptr, /*allow_exceptions=*/false);
  const Json y = Json::parse(b, nullptr, /*allow_exceptions=*/false);
  return x.is_object() && y.is_object() && text_of(x, "kid") == text_of(y, "kid") && !text_of(x, "k").empty() &&
         text_of(x, "k") == text_of(y, "k");
}

}  // namespace

// Opens the access records first, since they supply the key for encAttrs, and only then looks at
// the attributes.
std::variant<std::string, VaultRefusal> check_vault_creation(const std::string& body, const WrappingKeys& keys) {
  const Json request = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!request.is_object()) return VaultRefusal{"body is not an object"};
  const auto access = request.find("access");
  if (access == request.end() || !access->is_array() || access->empty()) return VaultRefusal{"no access records"};
  std::optional<std::string> vault_key;
  Json creator;
  for (const Json& record : *access) {
    auto opened = open_record_key(record, keys);
    if (auto* refusal = std::get_if<VaultRefusal>(&opened)) return std::move(*refusal);
    std::string& key = std::get<std::string>(opened);
    // Each record is compared with the one before it; as the comparison is by equality, that makes
    // all of them agree. The first record has nothing to compare with.
    if (vault_key && !same_key(*vault_key, key)) return VaultRefusal{"records hold different vault keys"};
    vault_key = std::move(key);
    if (text_of(record, "vaultUuid") != text_of(request, "uuid")) return VaultRefusal{"record of another vault"};
    // The first user record becomes the creator's. open_record_key has already refused records of
    // other users, so it belongs to keys.user_uuid.
    if (text_of(record, "accessorType") == "user" && creator.is_null()) creator = record;
  }
  if (creator.is_null()) return VaultRefusal{"no record of the creator"};
  const auto enc_attrs = request.find("encAttrs");
  if (enc_attrs == request.end()) return VaultRefusal{"no encAttrs"};
  // vault_key holds a value here: the list is not empty, and a pass that does not return assigns
  // it.
  auto attrs = open_attributes(*enc_attrs, *vault_key);
  if (auto* refusal = std::get_if<VaultRefusal>(&attrs)) return std::move(*refusal);
  const Json& plain = std::get<Json>(attrs);
  std::vector<std::string> names;
  for (const auto& [name, value] : plain.items()) names.push_back(name);
  // The vector comparison covers the names, their number and their order. It depends on
  // ordered_json keeping the document's order; the default json type would sort the names.
  if (names != std::vector<std::string>{"uuid", "name", "desc", "type", "avatar", "color"})
    return VaultRefusal{"encAttrs holds other keys than the six attributes"};
  if (text_of(plain, "uuid") != text_of(request, "uuid")) return VaultRefusal{"encAttrs of another vault"};

  // Starts as null and becomes an object on the first assignment. Copying member by member puts
  // "accessVersion" right after "accessorUuid", so accessorUuid, acl becomes accessorUuid,
  // accessVersion, acl.
  Json combined;
  for (const auto& [name, value] : creator.items()) {
    combined[name] = value;
    if (name == "accessorUuid") combined["accessVersion"] = 1;
  }
  return combined.dump();
}

// Reuses the creation path's record opening, which ignores the added "accessVersion". The
// refusal's reason is dropped: unparsable text, an unknown accessor and a key that does not open
// all give nullopt.
std::optional<std::string> stored_vault_key(const std::string& combined_access_json, const WrappingKeys& keys) {
  const Json record = Json::parse(combined_access_json, nullptr, /*allow_exceptions=*/false);
  auto opened = open_record_key(record, keys);
  if (auto* key = std::get_if<std::string>(&opened)) return std::move(*key);
  return std::nullopt;
}

// Returns nullopt for acceptance. Unlike creation, it checks only the "uuid" inside the
// attributes, not the full list of names.
std::optional<VaultRefusal> check_attrs_update(const std::string& body, const std::string& vault_uuid,
                                               const std::string& vault_key_jwk) {
  const Json request = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!request.is_object() || text_of(request, "uuid") != vault_uuid) return VaultRefusal{"update of another vault"};
  if (text_of(request, "type") != "U") return VaultRefusal{"type is not U"};
  const auto enc_attrs = request.find("encAttrs");
  if (enc_attrs == request.end()) return VaultRefusal{"no encAttrs"};
  auto attrs = open_attributes(*enc_attrs, vault_key_jwk);
  if (auto* refusal = std::get_if<VaultRefusal>(&attrs)) return std::move(*refusal);
  if (text_of(std::get<Json>(attrs), "uuid") != vault_uuid) return VaultRefusal{"encAttrs of another vault"};
  return std::nullopt;
}

std::optional<VaultRefusal> check_access_update(const std::string& body, const std::string& vault_uuid,
                                                const std::string& vault_key_jwk, const WrappingKeys& keys) {
  const Json request = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  // Using end() for a body that is not an object sends it to the same refusal as a missing list.
  const auto records = request.is_object() ? request.find("vaultaccess") : request.end();
  if (records == request.end() || !records->is_array()) return VaultRefusal{"no vaultaccess list"};
  // An empty list skips the loop and is accepted. One bad record refuses the whole body.
  for (const Json& record : *records) {
    if (text_of(record, "vaultUuid") != vault_uuid) return VaultRefusal{"record of another vault"};
    if (text_of(record, "accessorType") != "group") return VaultRefusal{"record of no group"};
    auto opened = open_record_key(record, keys);
    if (auto* refusal = std::get_if<VaultRefusal>(&opened)) return std::move(*refusal);
    // Opening with the group's key only shows who can read the record; this comparison ties its
    // content to the vault's current key.
    if (!same_key(std::get<std::string>(opened), vault_key_jwk)) return VaultRefusal{"record holds another vault key"};
  }
  return std::nullopt;
}

}  // namespace tev_test_server
