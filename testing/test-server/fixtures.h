// Named fixtures of the tev-test-server program (--fixture NAME): each adds
// routes and data to a protocol server. "signin" (the account, the sign-in and
// the signed echo) is always present; later fixtures build on it.
#ifndef TEV_TESTING_TEST_SERVER_FIXTURES_H_
#define TEV_TESTING_TEST_SERVER_FIXTURES_H_

#include <string>
#include <vector>

#include "testing/test-server/protocol_server.h"

namespace tev_test_server {

// The signed echo every program serves: GET, POST, PUT, PATCH and DELETE on
// /api/v1/echo answer the request's plaintext, sealed.
void install_echo(ProtocolServer& server);

// False when no fixture has that name.
bool apply_fixture(const std::string& name, ProtocolServer& server);
std::vector<std::string> fixture_names();

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_FIXTURES_H_
