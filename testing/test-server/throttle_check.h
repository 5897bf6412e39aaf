// Checks a throttling token: PASETO v4.public signed with the account's
// Ed25519 throttle key over the pre-authentication encoding of the header,
// the claims, the footer and the implicit assertion; claims exactly "iat" and
// "exp", 3600 seconds apart, the current time between them; footer {"kid"}.
#ifndef TEV_TESTING_TEST_SERVER_THROTTLE_CHECK_H_
#define TEV_TESTING_TEST_SERVER_THROTTLE_CHECK_H_

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "testing/test-server/account_fixture.h"

namespace tev_test_server {

// PAE of PASETO: the piece count, then each piece's length and bytes, every
// count a little-endian 64-bit number.
Bytes paseto_pae(const std::vector<Bytes>& pieces);

// Nothing when the token is good, else the reason.
std::optional<std::string> check_throttle_token(const std::string& token, const ThrottleSecretFixture& secret,
                                                std::time_t now);

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_THROTTLE_CHECK_H_
