/*
 * Opens the body of a share creation and returns either the opened share or the first reason to
 * refuse it. Member types are checked before values are read. The vault key then opens the share
 * secret, the share's id, token and key are derived from that secret, and the share key opens the
 * two documents. Nothing is stored here, and the vault key comes from the caller's lookup
 * function.
 */
#include "testing/test-server/store_shares.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <utility>

#include "crypto/tev-crypto-muk/testing/openssl_hkdf.h"
#include "testing/test-server/codec.h"
#include "testing/test-server/server_crypto.h"

namespace tev_test_server {
namespace {

using Json = nlohmann::ordered_json;

// The plaintext of a JWE-B envelope sealed with `key` under `kid`, or none.
std::optional<std::string> open_sealed(const Json& envelope, const Bytes& key, const std::string& kid) {
  if (!envelope.is_object() || envelope.value("kid", "") != kid || envelope.value("enc", "") != "A256GCM") {
    return std::nullopt;
  }
  const std::optional<Bytes> iv = base64url_decode(envelope.value("iv", ""));
  const std::optional<Bytes> data = base64url_decode(envelope.value("data", ""));
  // GCM runs only with a 12-byte nonce and decodable data; a failure to open gives the same empty
  // result as a malformed envelope.
  if (!iv || iv->size() != 12 || !data) return std::nullopt;
  std::optional<Bytes> plain = aes_gcm_open(key, *iv, *data);
  if (!plain) return std::nullopt;
  return to_text(*plain);
}

std::string derived_text(const Bytes& secret, const std::string& info) {
  // Sixteen bytes are 128 bits, which makes 26 base32 characters before any padding.
  std::string text = base32_encode(share_hkdf(secret, info, 16));
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Returns the first problem found, or none. The direct reads of ids and token in
// open_share_creation rely on it.
std::optional<std::string> check_members(const Json& body) {
  for (const char* key : {"uuid", "token", "vaultUuid", "itemUuid"})
    if (!body.contains(key) || !body[key].is_string()) return std::string(key) + " is not a string";
  for (const char* key : {"itemVersion", "expiry"})
    if (!body.contains(key) || !body[key].is_number_integer()) return std::string(key) + " is not an integer";
  // The view limit may be absent; if present, 3 passes, while -1 and 2.5 do not.
  if (body.contains("maxViews") && !body["maxViews"].is_number_unsigned()) return "maxViews is not a count";
  const auto references = body.find("fileReferences");
  // The member itself is required, with null standing for no files.
  if (references == body.end()) return "fileReferences missing";
  if (!references->is_null()) {
    if (!references->is_array()) return "fileReferences is neither null nor a list";
    for (const Json& r : *references)
      if (!r.is_object() || r.size() != 1 || !r.contains("fileUuid") || !r["fileUuid"].is_string())
        return "malformed file reference";
  }
  // A missing type reads as empty text and ends as an unknown share type. "P" refuses "recipients"
  // even when it is null; "A" accepts an empty list.
  const std::string type = body.value("type", "");
  if (type == "P") {
    if (body.contains("recipients")) return "recipients on a public share";
  } else if (type == "A") {
    if (!body.contains("recipients") || !body["recipients"].is_array()) return "recipients missing";
  } else {
    return "unknown share type";
  }
  return std::nullopt;
}

}  // namespace

Bytes share_hkdf(const Bytes& secret, const std::string& info, std::size_t length) {
  return tev_crypto_muk::testing::openssl_hkdf(secret, info, length);
}

std::variant<StoredShare, ShareRefusal> open_share_creation(
    const std::string& text, const std::function<std::optional<VaultKeyFixture>(const std::string&)>& vault_key) {
  const Json body = Json::parse(text, nullptr, false);
  if (!body.is_object()) return ShareRefusal{"body is not an object"};
  if (auto problem = check_members(body)) return ShareRefusal{*problem};

  StoredShare share;
  share.vault_uuid = body["vaultUuid"].get<std::string>();
  share.item_uuid = body["itemUuid"].get<std::string>();
  const std::optional<VaultKeyFixture> key = vault_key(share.vault_uuid);
  if (!key) return ShareRefusal{"no key for vault " + share.vault_uuid};
  // The envelope holds the secret as base64url text, so opening it gives text that still has to be
  // decoded to bytes.
  std::optional<std::string> secret_text = open_sealed(body.value("encShareSecret", Json()), key->key, key->kid);
  if (!secret_text) return ShareRefusal{"encShareSecret does not open with the vault key"};
  const std::optional<Bytes> secret = base64url_decode(*secret_text);
  if (!secret || secret->size() != 32) return ShareRefusal{"the share secret is not 32 bytes in base64url"};

  // Id, token and key come from the same secret and differ by the info label, so a changed label
  // changes the derived value.
  share.uuid = derived_text(*secret, "share_item_uuid");
  share.token = derived_text(*secret, "share_item_token");
  if (body["uuid"] != share.uuid) return ShareRefusal{"uuid is not derived from the secret"};
  if (body["token"] != share.token) return ShareRefusal{"token is not derived from the secret"};
  const Bytes share_key = share_hkdf(*secret, "share_item_encryption_key", 32);
  // Pairs each member with the field it fills. The share id doubles as the key id of both
  // envelopes, so it has to be derived before this loop.
  for (auto [member, out] : {std::pair{"encOverview", &share.overview_json}, {"encDetails", &share.details_json}}) {
    std::optional<std::string> document = open_sealed(body.value(member, Json()), share_key, share.uuid);
    // Text that is not JSON parses to a discarded value, which is no object and is refused too.
    if (!document || !Json::parse(*document, nullptr, false).is_object()) {
      return ShareRefusal{std::string(member) + " does not open with the share key"};
    }
    *out = std::move(*document);
  }
  // Moved only now, after the last use of the text; the decoded bytes are a separate copy.
  share.secret_text = std::move(*secret_text);
  share.request_json = text;
  return share;
}

}  // namespace tev_test_server
