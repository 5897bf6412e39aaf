#include "testing/test-server/fixtures.h"

#include <nlohmann/json.hpp>

#include <optional>

#include "testing/test-server/account_store.h"
#include "testing/test-server/store_demo.h"

namespace tev_test_server {

struct InstalledFixtures::State {
  std::unique_ptr<AccountStore> store;
  std::optional<DemoAccount> demo;  // the ids of the demo and bulk accounts
  bool demo_added = false;
  bool bulk = false;
  bool files = false;
  bool large = false;
};

namespace {

struct Fixture {
  const char* name;
  void (*apply)(ProtocolServer&, InstalledFixtures::State&);
};

// The sign-in routes come with every protocol server; the echo with every program.
void apply_signin(ProtocolServer&, InstalledFixtures::State&) {}

// The account store, made once however often it is named, holding one vault
// ("Shared") whose key is wrapped to the account's keysets.
void apply_accounts(ProtocolServer& server, InstalledFixtures::State& state) {
  if (state.store) return;
  state.store = std::make_unique<AccountStore>(server);
  state.store->add_sealed_vault({.uuid = "shared-vault"}, R"({"name":"Shared","desc":"","type":"U"})");
}

// The demo account, in the one account store.
void apply_demo(ProtocolServer& server, InstalledFixtures::State& state) {
  if (state.demo_added) return;
  state.demo_added = true;
  apply_accounts(server, state);
  DemoAccount demo = add_demo_account(*state.store);
  if (!state.demo) state.demo.emplace();
  state.demo->vaults.merge(demo.vaults);
  state.demo->items.merge(demo.items);
  state.demo->files.merge(demo.files);
  state.demo->groups.merge(demo.groups);
}

// Ten vaults of 120 items each, in the same store.
void apply_bulk(ProtocolServer& server, InstalledFixtures::State& state) {
  if (state.bulk) return;
  state.bulk = true;
  apply_accounts(server, state);
  if (!state.demo) state.demo.emplace();
  add_bulk_account(*state.store, *state.demo);
}

// The demo account and the items only the file tests use.
void apply_files(ProtocolServer& server, InstalledFixtures::State& state) {
  if (state.files) return;
  state.files = true;
  apply_demo(server, state);
  add_files_extras(*state.store, *state.demo);
}

// One vault of 5,000 items, in the same store.
void apply_large(ProtocolServer& server, InstalledFixtures::State& state) {
  if (state.large) return;
  state.large = true;
  apply_accounts(server, state);
  if (!state.demo) state.demo.emplace();
  add_large_vault(*state.store, *state.demo);
}

// The account store without any vault (nothing else may add to it).
void apply_empty_account(ProtocolServer& server, InstalledFixtures::State& state) {
  if (state.store) return;
  state.store = std::make_unique<AccountStore>(server);
}

constexpr Fixture kFixtures[] = {
    {"signin", apply_signin},
    {"accounts", apply_accounts},
    {"demo", apply_demo},
    {"bulk", apply_bulk},
    {"files", apply_files},
    {"large", apply_large},
    {"empty-account", apply_empty_account},
};

}  // namespace

void install_echo(ProtocolServer& server) {
  for (const char* method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) server.add_echo_route(method, "/api/v1/echo");
}

InstalledFixtures::InstalledFixtures() : state_(std::make_unique<State>()) {}
InstalledFixtures::~InstalledFixtures() = default;

bool InstalledFixtures::apply(const std::string& name, ProtocolServer& server) {
  for (const auto& f : kFixtures) {
    if (name == f.name) {
      f.apply(server, *state_);
      return true;
    }
  }
  return false;
}

std::vector<std::pair<std::string, std::string>> InstalledFixtures::start_line_members() const {
  std::vector<std::pair<std::string, std::string>> members;
  if (state_->demo) {
    members.emplace_back("vaults", nlohmann::ordered_json(state_->demo->vaults).dump());
    members.emplace_back("items", nlohmann::ordered_json(state_->demo->items).dump());
    members.emplace_back("files", nlohmann::ordered_json(state_->demo->files).dump());
    if (!state_->demo->groups.empty()) {
      members.emplace_back("groups", nlohmann::ordered_json(state_->demo->groups).dump());
    }
  }
  return members;
}

AccountStore* InstalledFixtures::account_store() const { return state_->store.get(); }

std::vector<std::string> fixture_names() {
  std::vector<std::string> names;
  for (const auto& f : kFixtures) names.emplace_back(f.name);
  return names;
}


}  // namespace tev_test_server
