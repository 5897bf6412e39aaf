/*
 * Converts three members of an item's details JSON to model values and back, editing the stored
 * object in place so that members it does not know survive. Readers turn an unusable member into a
 * fallback such as 0, empty bytes or no value. Writers ask KeepUnread first, passing whether the
 * model still holds that fallback and a test that says the stored member is unusable; when both
 * hold and the rule is active, the stored member stays. That test has to match what the reader
 * rejects, or a save would either erase data nobody read or keep a value the user cleared.
 */
#include "model/tev-model-item/json/details_keys.h"

#include <limits>
#include <string>
#include <vector>

#include "model/tev-model-item/json/key_objects.h"

namespace tev_model_item::json {

namespace {

constexpr std::string_view kHmacSha256 = "HMAC_SHA256";

// Absent and undecodable members both give an empty secret. The decoded bytes pass through an
// ordinary vector, which is wiped once the secret has been built from them, so the order of these
// two steps matters.
SecretValue load_secret(const Json& object, std::string_view key) {
  std::optional<std::vector<std::uint8_t>> bytes = load_bytes(object, key);
  if (!bytes.has_value()) return SecretValue();
  SecretValue secret{std::span<const std::uint8_t>(*bytes)};
  tev::internal::secure_wipe(bytes->data(), bytes->size());
  return secret;
}

// All or nothing: without a text "alg" or decodable "credWithUv" there is no PRF at all. Both
// spellings of the HMAC name leave `other` unset, so "HMAC-SHA256" is written back as
// "HMAC_SHA256", while a text such as "HKDF" is carried in `other` unchanged.
std::optional<PasskeyPrf> load_prf(const Json& passkey) {
  const Json* prf = tev_json::get_member(passkey, "prf");
  if (prf == nullptr || !prf->is_object()) return std::nullopt;
  std::optional<std::string> alg = load_string(*prf, "alg");
  if (!alg.has_value()) return std::nullopt;
  const Json* cred = tev_json::get_member(*prf, "credWithUv");
  if (cred == nullptr || undecodable_bytes(*cred)) return std::nullopt;
  PasskeyPrfAlgorithm algorithm;
  if (*alg != "HMAC_SHA256" && *alg != "HMAC-SHA256") algorithm.other = std::move(*alg);
  return PasskeyPrf{std::move(algorithm), load_secret(*prf, "credWithUv")};
}

bool not_an_i64(const Json& member) { return !read_i64(member).has_value(); }

// Writes bytes unless the stored member did not decode and the model holds no bytes.
void save_bytes(Json& object, std::string_view key, std::span<const std::uint8_t> bytes, KeepUnread keep) {
  if (keep.keeps(object, key, bytes.empty(), undecodable_bytes)) return;
  save_vec_to_base64url(object, key, bytes);
}

void save_created_at(Json& object, std::int64_t created_at, KeepUnread keep) {
  // Zero doubles as the fallback for an unreadable time, so a stored 1.5 stays when the model
  // holds 0 but is overwritten once the model holds a real time.
  if (keep.keeps(object, "createdAt", created_at == 0, not_an_i64)) return;
  update_json_i64(object, "createdAt", created_at);
}

// Whether the stored private key is the model's (the stored PRF then belongs to it).
bool same_private_key(const Json& passkey, const SecretValue& private_key) {
  return load_secret(passkey, "privateKey") == private_key;
}

}  // namespace

std::optional<std::int64_t> read_i64(const Json& value) {
  // Unsigned is tested first because is_number_integer() is also true for unsigned numbers, and a
  // value above 2^63 - 1 would turn negative in the conversion. 9223372036854775808 therefore
  // gives none.
  if (value.is_number_unsigned()) {
    const std::uint64_t u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

std::optional<Passkey> load_passkey(const Json& details) {
  const Json* passkey = tev_json::get_member(details, "passkey");
  if (passkey == nullptr || !passkey->is_object()) return std::nullopt;
  std::optional<std::string> type = load_string(*passkey, "type");
  if (!type.has_value()) return std::nullopt;
  const Json* created = tev_json::get_member(*passkey, "createdAt");
  // An unreadable creation time does not reject the passkey; it reads as 0.
  const std::int64_t created_at = created != nullptr ? read_i64(*created).value_or(0) : 0;
  if (*type == "webauthn") {
    return Passkey(Passkey::WebAuthn{load_secret(*passkey, "privateKey"),
                                     load_bytes(*passkey, "userHandle").value_or(std::vector<std::uint8_t>()),
                                     created_at, load_prf(*passkey)});
  }
  if (*type == "lintrel") {
    return Passkey(Passkey::Lintrel{load_secret(*passkey, "privateKey"),
                                    load_bytes(*passkey, "userHandle").value_or(std::vector<std::uint8_t>()),
                                    load_string(*passkey, "lintrelIdentifier").value_or(std::string()), created_at});
  }
  return Passkey(Passkey::Unrecognized{created_at});
}

void save_passkey_prf(Json& passkey, const std::optional<PasskeyPrf>& prf, KeepUnread keep) {
  if (!prf.has_value()) {
    // The test ignores the member it is handed and reads the PRF again from the whole passkey,
    // since load_prf() looks "prf" up itself. A PRF that did read is removed here, because its
    // absence from the model is then a deletion.
    if (keep.keeps(passkey, "prf", true, [&](const Json&) { return !load_prf(passkey).has_value(); })) return;
    remove_key(passkey, "prf");
    return;
  }
  Json& object = child_object(passkey, "prf");
  update_json_str(object, "alg", prf->algorithm.is_hmac_sha256() ? kHmacSha256 : std::string_view(*prf->algorithm.other));
  save_vec_to_base64url(object, "credWithUv", prf->credential_with_user_verification.bytes());
}

void save_passkey(Json& details, const std::optional<Passkey>& passkey, KeepUnread keep) {
  if (!passkey.has_value()) {
    // A stored passkey that load_passkey() turned down, being no object or lacking a text "type",
    // is not taken for one the user deleted.
    const bool unusable = keep.keeps(details, "passkey", true,
                                     [](const Json& m) { return !m.is_object() || !load_string(m, "type"); });
    if (!unusable) remove_key(details, "passkey");
    return;
  }
  // Returns before child_object(), so a passkey of a foreign type is neither altered nor created
  // as an empty object.
  if (passkey->get_if<Passkey::Unrecognized>() != nullptr) return;
  Json& object = child_object(details, "passkey");
  if (const auto* webauthn = passkey->get_if<Passkey::WebAuthn>()) {
    // A stored "prf" that did not read belongs to the stored private key only.
    const KeepUnread prf_keep = keep.active() && same_private_key(object, webauthn->private_key) ? keep
                                                                                                  : KeepUnread::off();
    // The key comparison above has to run before "privateKey" is written below; afterwards the
    // stored key would match whatever the model holds, and an unreadable PRF could end up beside a
    // new key.
    update_json_str(object, "type", "webauthn");
    save_created_at(object, webauthn->created_at, keep);
    save_bytes(object, "privateKey", webauthn->private_key.bytes(), keep);
    save_bytes(object, "userHandle", webauthn->user_handle, keep);
    save_passkey_prf(object, webauthn->prf, prf_keep);
    return;
  }
  // Unchecked dereferences follow: they rely on the two other alternatives having returned above.
  // A further Passkey alternative would need its own branch before this line.
  const auto* lintrel = passkey->get_if<Passkey::Lintrel>();
  update_json_str(object, "type", "lintrel");
  save_created_at(object, lintrel->created_at, keep);
  save_bytes(object, "privateKey", lintrel->private_key.bytes(), keep);
  save_bytes(object, "userHandle", lintrel->user_handle, keep);
  if (!keep.keeps(object, "lintrelIdentifier", lintrel->identifier.empty(), not_a_string)) {
    update_json_str(object, "lintrelIdentifier", lintrel->identifier);
  }
}

void save_document_attributes(Json& details, const std::optional<DocumentAttributes>& attributes, KeepUnread keep) {
  if (!attributes.has_value()) {
    // An object whose nonce does not read gave no attributes on loading, so it counts as unread
    // just like a value that is not an object.
    if (keep.keeps(details, "documentAttributes", true, [](const Json& m) { return !m.is_object() || !nonce_reads(m); })) {
      return;
    }
    remove_key(details, "documentAttributes");
    return;
  }
  update_document_attributes(child_object(details, "documentAttributes"), *attributes, keep);
}

void save_html_form(Json& details, const std::optional<HtmlForm>& form, KeepUnread keep) {
  if (!form.has_value()) {
    if (!keep.keeps(details, "htmlForm", true, [](const Json& m) { return !m.is_object(); })) {
      remove_key(details, "htmlForm");
    }
    return;
  }
  Json& object = child_object(details, "htmlForm");
  const auto members = form->members();
  // HtmlForm::kKeys and members() run in parallel, so index i must name the same member in both.
  for (std::size_t i = 0; i < members.size(); ++i) save_string(object, HtmlForm::kKeys[i], *members[i], keep);
}

}  // namespace tev_model_item::json
