/*
 * Fills the account store with two keyed groups, a "Team" vault that carries access records, and
 * four vaults of type "D" whose items hold environment variables. The setup runs in a fixed order:
 * groups, then vaults, then items. Ids are also entered in the maps of the DemoAccount under their
 * titles, and the item helper finds its vault there, so a vault must be in demo.vaults before an
 * item can go into it.
 */
#include <nlohmann/json.hpp>

#include <cassert>
#include <cstdint>
#include <string>

#include "testing/test-server/keyset_fixture.h"
#include "testing/test-server/store_demo.h"
#include "testing/test-server/store_items.h"

namespace tev_test_server {

namespace {

using nlohmann::ordered_json;

constexpr const char* kTeamVault = "teamvault00000000000000001";
constexpr const char* kDemoGroup = "demogroup00000000000000001";
constexpr const char* kDemoAdmins = "demoadmins0000000000000001";
constexpr const char* kDemoEnv = "demoenv0000000000000000001";
constexpr const char* kEmptyEnv = "emptyenv000000000000000001";
constexpr const char* kBrokenEnv = "brokenenv00000000000000001";
constexpr const char* kArchivedEnv = "archivedenv000000000000001";

ordered_json section_field(const char* title, const char* id, const char* kind, const char* value) {
  return {{"t", title}, {"n", id}, {"k", kind}, {"v", value}};
}

std::string environment_details() {
  ordered_json details;
  // The DB_PASSWORD value contains a quote and a backslash, which dump() escapes, so a reader gets
  // the right value back only if it unescapes the JSON.
  details["sections"] = ordered_json::array({
      ordered_json{{"name", "a"},
                   {"title", "A"},
                   {"fields", ordered_json::array({section_field("DB_HOST", "host", "string", "db.example.test"),
                                                   section_field("DB_PASSWORD", "password", "concealed",
                                                                 "p\"a\\ss")})}},
      ordered_json{{"name", "b"},
                   {"title", "B"},
                   {"fields", ordered_json::array({section_field("OTP", "TOTP_otp", "concealed",
                                                                 "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"),
                                                   section_field("REGION", "region", "string", "eu-1")})}},
  });
  return details.dump();
}

void add_environment_item(AccountStore& store, DemoAccount& demo, const std::string& env_title, const char* uuid,
                          const std::string& title, const char* trashed = "N") {
  // The item keeps the defaults of SealedItem for whatever is not set here, so both its envelopes
  // are sealed under the vault's key and its version is 1.
  SealedItem item;
  item.uuid = uuid;
  item.overview = ordered_json{{"title", title}}.dump();
  item.details = environment_details();
  item.trashed = trashed;
  // at() throws when the title is not registered yet. The call stands outside the assert so that
  // the item is still added when NDEBUG removes the check.
  const auto added = store.add_sealed_item(demo.vaults.at(env_title), item);
  assert(added.has_value());
  (void)added;
  // The key is the vault title, a slash and the item title, such as "Demo Env/Variables";
  // add_demo_shares looks items up in the same form.
  demo.items[env_title + "/" + title] = uuid;
}

// An access record of the vault naming `accessor`; its wrapped key is well
// formed but opens to no key of the vault (the record is only ever shown).
ordered_json access_record(const std::string& vault, const char* type, const std::string& accessor,
                           std::uint64_t acl, const std::string& encrypted_by, const std::string& wrapped_key) {
  // The wrapped key arrives as JSON text and is parsed so that it nests as an object instead of a
  // quoted string.
  return {{"vaultUuid", vault},       {"accessorType", type},  {"accessorUuid", accessor},
          {"acl", acl},               {"leaseTimeout", 0},     {"vaultKeySN", 1},
          {"encryptedBy", encrypted_by}, {"encVaultKey", ordered_json::parse(wrapped_key)}};
}

}  // namespace

void add_demo_vaults(AccountStore& store, DemoAccount& demo) {
  store.add_group_with_key({.uuid = kDemoGroup, .type = "O", .name = "Demo Group"});
  store.add_group_with_key({.uuid = kDemoAdmins, .type = "A", .name = "Demo Admins"});
  store.set_creation_preflight({kDemoGroup}, {kDemoAdmins});
  demo.groups["Demo Group"] = kDemoGroup;
  demo.groups["Demo Admins"] = kDemoAdmins;

  const KeysetFixture& keyset = store.keysets().keysets.at(1);
  // One wrapped text serves both access records below.
  const std::string shown_key = VaultKeyFixture::create().wrapped_to(keyset);
  StoredVault team{.uuid = kTeamVault};
  // The two access values need 64 bits: the user's is 2147483647, the group's 1 << 32 =
  // 4294967296. The shift starts from a std::uint64_t because shifting a 32-bit int that far is
  // undefined.
  team.access_json = ordered_json::array({access_record(kTeamVault, "user", store.user_uuid(), 2147483647,
                                                        keyset.uuid, shown_key),
                                          access_record(kTeamVault, "group", kDemoGroup, std::uint64_t{1} << 32,
                                                        std::string(kDemoGroup) + "-ks", shown_key)})
                         .dump();
  store.add_sealed_vault(std::move(team), demo_vault_attrs("Team", "U"));
  demo.vaults["Team"] = kTeamVault;

  // Naming std::pair in the first entry fixes the element type, which lets the others be bare
  // braces.
  for (const auto& [id, title] : {std::pair{kDemoEnv, "Demo Env"}, {kEmptyEnv, "Empty Env"},
                                  {kBrokenEnv, "Broken Env"}, {kArchivedEnv, "Archived Env"}}) {
    StoredVault env{.uuid = id, .type = "D"};
    // Both ids are C strings, so one becomes a std::string to compare the text and not the
    // addresses. The flag is true for "Empty Env" alone.
    env.read_without_combined_access = id == std::string(kEmptyEnv);
    store.add_sealed_vault(std::move(env), demo_vault_attrs(title, "D"));
    demo.vaults[title] = id;
  }
  // "Empty Env" gets no item, "Broken Env" two with the same details, and the one in "Archived
  // Env" is marked trashed.
  add_environment_item(store, demo, "Demo Env", "demoenvitem000000000000001", "Variables");
  add_environment_item(store, demo, "Broken Env", "brokenenvitem0000000000001", "First");
  add_environment_item(store, demo, "Broken Env", "brokenenvitem0000000000002", "Second");
  add_environment_item(store, demo, "Archived Env", "archivedenvitem00000000001", "Old", "Y");
}

}  // namespace tev_test_server
