// Named fixtures of the tev-test-server program (--fixture NAME): each adds
// routes and data to a protocol server. "signin" (the account, the sign-in and
// the signed echo) is always present; "accounts" adds the account store (the
// vault, item, file, keyset, group, account and share routes over the
// server's sessions) with one vault sealed to the account's keysets; "demo"
// adds the demo account (store_demo.h) to that same store.
#ifndef TEV_TESTING_TEST_SERVER_FIXTURES_H_
#define TEV_TESTING_TEST_SERVER_FIXTURES_H_

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "testing/test-server/protocol_server.h"

namespace tev_test_server {

// The signed echo every program serves: GET, POST, PUT, PATCH and DELETE on
// /api/v1/echo answer the request's plaintext, sealed.
void install_echo(ProtocolServer& server);

class AccountStore;

// What the applied fixtures hold (the account store); it must outlive the
// server's serving and be destroyed before the server.
class InstalledFixtures {
 public:
  InstalledFixtures();
  ~InstalledFixtures();
  InstalledFixtures(const InstalledFixtures&) = delete;
  InstalledFixtures& operator=(const InstalledFixtures&) = delete;

  // False when no fixture has that name.
  bool apply(const std::string& name, ProtocolServer& server);

  // Members the applied fixtures add to the program's start line: names and
  // JSON texts ("vaults" and "items" of the demo account).
  std::vector<std::pair<std::string, std::string>> start_line_members() const;

  // The account store, once a fixture made it; else null.
  class AccountStore* account_store() const;
  // POST /test/store/fault {"route": n, "status": s}: the account store's
  // route numbered n (StoreRoute, 1 to 23) answers its next call with the
  // HTTP status s. 404 without an account store, 400 for another body.
  void install_fault_route(ProtocolServer& server) const;

  struct State;  // defined where the fixtures are

 private:
  std::unique_ptr<State> state_;
};

std::vector<std::string> fixture_names();

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_FIXTURES_H_
