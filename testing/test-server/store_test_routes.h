// The account store's test routes of the tev-test-server program (unlogged,
// under /test/store/), for hosts that check what the store was sent:
//
//   GET  /test/store/calls   every call the store answered, oldest first:
//                            [{"route","method","target","body","call"}], "body" the
//                            opened body (as text; a file upload's raw bytes as "bodyBase64")
//   GET  /test/store/shares  the shares it accepted, as it opened them:
//                            [{"uuid","token","vaultUuid","itemUuid","secret","overview",
//                            "details","request"}], "secret" the share secret's text read
//                            from "encShareSecret" with the vault's key
//   POST /test/store/fault   {"route": name, "status": code}: the route's next call
//                            answers that status (names as in store_route_name);
//                            {"route": name, "reset": "before"|"after"}: it ends the
//                            connection with a TCP reset before or after it acts, no
//                            reply byte sent; "close" in place of "reset": with a TCP
//                            close and no TLS close_notify; "closeNotify": with the
//                            close_notify, then the TCP close;
//                            "calls": n (default 1) for the next n calls
//   GET  /test/store/items/{vault}/{item}  the stored item's documents opened
//                            with the vault's key: {"overview", "details"}
//   POST /test/store/clear   forgets the calls (the counts stay)
//   POST /test/store/patch-script {"refusals": {item id: reason 0..7}}: the item save's
//                            scripted refusals (store_patch.h); {} resets them
#ifndef TEV_TESTING_TEST_SERVER_STORE_TEST_ROUTES_H_
#define TEV_TESTING_TEST_SERVER_STORE_TEST_ROUTES_H_

#include <optional>
#include <string_view>

#include "testing/test-server/account_store.h"
#include "testing/test-server/test_server.h"

namespace tev_test_server {

// "ListVaults" ... "CreateShare": the enumerator's own name.
std::string_view store_route_name(StoreRoute route);
std::optional<StoreRoute> store_route_named(std::string_view name);

void install_store_log_routes(TestServer& http, AccountStore& store);

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_STORE_TEST_ROUTES_H_
