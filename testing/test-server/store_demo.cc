/*
 * Fills an account store with predictable vaults, items and files, and records in DemoAccount
 * which title leads to which id. Item contents are built as JSON text, wrapped by item() and
 * stored by add_item, which finds the vault through the title map, so a vault must be registered
 * before its items. Building details that name a file also puts that sealed file into the store.
 * add_demo_account sets up the base that add_files_extras extends, while the bulk and large
 * builders register their own vaults.
 */
#include "testing/test-server/store_demo.h"

#include <nlohmann/json.hpp>

#include <cassert>
#include <optional>
#include <utility>

#include "testing/test-server/codec.h"
#include "testing/test-server/keyset_fixture.h"
#include "testing/test-server/server_crypto.h"
#include "testing/test-server/store_items.h"

namespace tev_test_server {

namespace {

using nlohmann::ordered_json;

constexpr const char* kDemoVault = "demovault00000000000000001";
constexpr const char* kTwinUpper = "twinvault00000000000000001";
constexpr const char* kTwinLower = "twinvault00000000000000002";
constexpr const char* kLogin = "demologin00000000000000001";
constexpr const char* kNotes = "demonotes00000000000000001";
constexpr const char* kOldLogin = "demooldlogin00000000000001";
constexpr const char* kReadme = "demoreadme0000000000000001";
constexpr const char* kReadmeFile = "demofile000000000000000001";
constexpr const char* kFiles = "demofiles00000000000000001";
constexpr const char* kCfgFile = "demofile000000000000000002";
constexpr const char* kBlankDocument = "demoblankdocument000000001";
constexpr const char* kGone = "demogone000000000000000001";
constexpr const char* kScratch = "scratchvault00000000000001";
constexpr const char* kLegacyNote = "demolegacynote000000000001";
constexpr const char* kOddLogin = "demooddlogin00000000000001";

ordered_json login_field(const std::string& designation, const std::string& type, const std::string& value) {
  return {{"designation", designation}, {"id", designation}, {"name", designation}, {"type", type}, {"value", value}};
}

std::string login_details(const std::string& password) {
  ordered_json details;
  details["fields"] = ordered_json::array({login_field("username", "T", "demo-user"), login_field("password", "P", password)});
  // The one-time password has the kind "concealed", like any hidden value; its kind alone does not
  // tell it apart, but its name starts with "TOTP_".
  details["sections"] = ordered_json::array({ordered_json{
      {"name", "server"},
      {"title", "Server"},
      {"fields", ordered_json::array({
                     ordered_json{{"t", "host"}, {"n", "host"}, {"k", "string"}, {"v", "db.example.test"}},
                     ordered_json{{"t", "otp"}, {"n", "TOTP_otp"}, {"k", "concealed"},
                                  {"v", "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"}},
                 })},
  }});
  return details.dump();
}

// The file's bytes sealed under a fresh file key, kept in the store, and the
// attributes naming it. A file of an owner (vault, item) is served only under
// that item and has a signing key, as uploaded files do.
ordered_json sealed_file(AccountStore& store, const std::string& file_id, const std::string& file_name,
                         const std::string& content,
                         const std::optional<std::pair<std::string, std::string>>& owner = std::nullopt) {
  // Key and nonce are fresh on each call, so the sealed bytes, their hash and the key differ
  // between runs while the file id stays fixed. Tests can compare the opened content, not the
  // ciphertext.
  const Bytes key = random_bytes(32);
  const Bytes nonce = random_bytes(12);
  const Bytes sealed = aes_gcm_seal(key, nonce, to_bytes(content));
  StoredFile file{.bytes = to_text(sealed)};
  // unencryptedSize counts the content, 6 for "hello\n", whereas encryptedSize and integrityHash
  // describe the sealed bytes as stored.
  ordered_json attributes{
      {"fileName", file_name},
      {"documentId", file_id},
      {"unencryptedSize", content.size()},
      {"encryptedSize", sealed.size()},
      {"integrityHash", base64url_encode(sha256(sealed))},
      {"nonce", base64url_encode(nonce)},
  };
  // The owner and signing key must be set before add_file, which is handed the record by move. The
  // same key goes into the attributes, so the item's details and the store agree on it.
  if (owner.has_value()) {
    file.item = owner;
    file.signing_key = FileSigningKey{file_id, random_bytes(32)};
    attributes["signingKey"] = signing_key_jwk(*file.signing_key);
  }
  // symmetric_jwk yields JSON text. Parsing it nests the key as an object; assigning the text
  // directly would store a quoted string.
  attributes["encryptionKey"] = ordered_json::parse(symmetric_jwk("demofilekey000000000000001", key));
  store.add_file(file_id, std::move(file));
  return attributes;
}

std::string sealed_document(AccountStore& store, const std::string& file_id, const std::string& file_name,
                            const std::string& content) {
  return ordered_json{{"documentAttributes", sealed_file(store, file_id, file_name, content)}}.dump();
}

// Section "Attachments": the file field "cfg" and the text field "note".
std::string files_details(AccountStore& store) {
  // The explicit length 3 matters: the content starts with a zero byte, so a string built from the
  // bare literal would be empty. The owner pair must name the vault and item that will hold this
  // field.
  ordered_json cfg = {{"t", ""}, {"n", "cfg"}, {"k", "file"},
                      {"v", sealed_file(store, kCfgFile, "cfg.txt", std::string("\x00\x7f\xff", 3),
                                        std::pair{std::string(kDemoVault), std::string(kFiles)})}};
  ordered_json note = {{"t", "note"}, {"n", "note"}, {"k", "string"}, {"v", "see cfg.txt"}};
  ordered_json details;
  details["sections"] = ordered_json::array(
      {ordered_json{{"name", "Attachments"}, {"title", "Attachments"}, {"fields", ordered_json::array({cfg, note})}}});
  return details.dump();
}

void add_item(AccountStore& store, DemoAccount& demo, const std::string& vault_title, const SealedItem& item,
              const std::string& title) {
  // at() throws if the vault title is not registered yet. The store call stands outside the assert
  // so that it still runs when NDEBUG removes asserts, and the cast to void then avoids an
  // unused-variable warning.
  const auto added = store.add_sealed_item(demo.vaults.at(vault_title), item);
  assert(added.has_value());
  (void)added;
  // Keys look like "Demo Vault/Login". The title is passed separately from the sealed overview, so
  // both must be given the same text; a repeated title in one vault would replace the earlier id.
  demo.items[vault_title + "/" + title] = item.uuid;
}

// Fields not set here, such as trashed, keep their SealedItem defaults; callers change them before
// add_item.
SealedItem item(const char* uuid, const std::string& title, std::string details, const char* template_uuid) {
  SealedItem i;
  i.uuid = uuid;
  i.overview = ordered_json{{"title", title}}.dump();
  i.details = std::move(details);
  i.template_uuid = template_uuid;
  return i;
}

// A 26-character id: the prefix, zeros, the number.
std::string padded_id(const std::string& prefix, int number) {
  const std::string digits = std::to_string(number);
  return prefix + std::string(26 - prefix.size() - digits.size(), '0') + digits;
}

// Takes 0 to 999: 7 becomes "007". A longer number would make the zero count wrap.
std::string three_digits(int n) {
  std::string text = std::to_string(n);
  return std::string(3 - text.size(), '0') + text;
}

}  // namespace

void add_bulk_account(AccountStore& store, DemoAccount& account) {
  for (int v = 0; v < 10; ++v) {
    const std::string title = "Bulk " + std::to_string(v);
    const std::string vault_id = padded_id("bulkvault", v);
    store.add_sealed_vault({.uuid = vault_id}, demo_vault_attrs(title));
    // Registered before the inner loop, because add_item looks the vault up by this title.
    account.vaults[title] = vault_id;
    for (int i = 0; i < 120; ++i) {
      const std::string item_title = "Item " + three_digits(i);
      // The vault number is part of the prefix, so item 42 of vault 3 starts with "bulk3item" and
      // does not share its id with item 42 of another vault.
      const std::string id = padded_id("bulk" + std::to_string(v) + "item", i);
      SealedItem sealed = item("", item_title,
                               login_details("pw-" + std::to_string(v) + "-" + three_digits(i)), "001");
      sealed.uuid = id;
      add_item(store, account, title, sealed, item_title);
    }
  }
}

void add_large_vault(AccountStore& store, DemoAccount& account) {
  const std::string vault_id = padded_id("largevault", 0);
  store.add_sealed_vault({.uuid = vault_id}, demo_vault_attrs("Large"));
  account.vaults["Large"] = vault_id;
  for (int i = 0; i < 5000; ++i) {
    std::string title = std::to_string(i);
    // Pads to four digits, so 42 becomes "Note 0042" and titles sort in numeric order. The width
    // suffices for numbers up to 9999.
    title = "Note " + std::string(4 - title.size(), '0') + title;
    SealedItem sealed = item("", title, R"({"notesPlain":"large"})", "003");
    sealed.uuid = padded_id("large", i);
    // Goes to the store directly rather than through add_item, so account.items gains no entries
    // for these notes.
    const auto added = store.add_sealed_item(vault_id, sealed);
    assert(added.has_value());
    (void)added;
  }
}

DemoAccount add_demo_account(AccountStore& store) {
  DemoAccount demo;
  // The first entry names std::pair so that the list's type can be deduced. "Twin" and "twin"
  // differ in case alone, yet get separate ids and separate map entries, which exercises
  // case-sensitive title lookup.
  for (const auto& [id, title] : {std::pair{kDemoVault, "Demo Vault"}, {kTwinUpper, "Twin"}, {kTwinLower, "twin"}}) {
    store.add_sealed_vault({.uuid = id}, demo_vault_attrs(title));
    demo.vaults[title] = id;
  }
  add_item(store, demo, "Demo Vault", item(kLogin, "Login", login_details("p\"a\\ss\nword"), "001"), "Login");
  add_item(store, demo, "Demo Vault", item(kNotes, "Notes", R"({"notesPlain":"demo notes"})", "003"), "Notes");
  SealedItem old = item(kOldLogin, "Old Login", login_details("old-password"), "001");
  // Set on the finished item before it is stored: "Y" marks it archived, and "D" below marks
  // "Gone" deleted. Both still enter demo.items, so tests can address them by id.
  old.trashed = "Y";
  add_item(store, demo, "Demo Vault", old, "Old Login");
  add_item(store, demo, "Demo Vault",
           item(kReadme, "Readme", sealed_document(store, kReadmeFile, "readme.txt", "hello\n"), "006"), "Readme");
  add_item(store, demo, "Demo Vault", item(kFiles, "Files", files_details(store), "003"), "Files");
  // sealed_file returns attributes and knows nothing of titles, so the file ids are recorded by
  // hand. These keys must follow any change to the item titles or the field id.
  demo.files["Demo Vault/Files/cfg"] = kCfgFile;
  demo.files["Demo Vault/Readme/document"] = kReadmeFile;
  SealedItem gone = item(kGone, "Gone", login_details("gone-password"), "001");
  gone.trashed = "D";
  add_item(store, demo, "Demo Vault", gone, "Gone");
  // A note whose details hold a key of a later version, and a login with a
  // login field the host records cannot show.
  add_item(store, demo, "Demo Vault",
           item(kLegacyNote, "Legacy Note", R"({"notesPlain":"legacy","futureKey":{"kept":[1,2]}})", "003"),
           "Legacy Note");
  ordered_json odd;
  odd["fields"] = ordered_json::array({login_field("username", "T", "odd-user"), login_field("email", "E", "odd@example.test")});
  add_item(store, demo, "Demo Vault", item(kOddLogin, "Odd Login", odd.dump(), "001"), "Odd Login");
  store.add_sealed_vault({.uuid = kScratch}, demo_vault_attrs("Scratch"));
  demo.vaults["Scratch"] = kScratch;
  // Both calls come after the items and vaults above are in place; the share policies concern
  // items such as "Login" and "Files".
  add_demo_vaults(store, demo);
  add_demo_shares(store, demo);
  return demo;
}

void add_files_extras(AccountStore& store, DemoAccount& demo) {
  // The details are an empty object with no documentAttributes, so no file is sealed and
  // demo.files gains no entry. "Demo Vault" must already be in demo.vaults.
  add_item(store, demo, "Demo Vault", item(kBlankDocument, "Blank Document", "{}", "006"), "Blank Document");
}

std::string demo_vault_attrs(const std::string& name, const char* type) {
  return ordered_json{{"name", name}, {"desc", ""}, {"type", type}}.dump();
}

}  // namespace tev_test_server
