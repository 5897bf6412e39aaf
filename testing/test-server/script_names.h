// The JSON form of a SignInScript, for programs that script the server over
// HTTP: {"lookup": ..., "userB": ..., "serverHash": ..., "completion": ...},
// each key optional (absent means "normal").
//   lookup:     no-session-id, short-session-id, other-account-key,
//               low-iterations, other-method, no-user-auth
//   userB:      zero, n, n-plus-one, odd-length
//   serverHash: wrong, short, long, padded
//   completion: other-user
#ifndef TEV_TESTING_TEST_SERVER_SCRIPT_NAMES_H_
#define TEV_TESTING_TEST_SERVER_SCRIPT_NAMES_H_

#include <optional>
#include <string>

#include "testing/test-server/protocol_server.h"

namespace tev_test_server {

// Nothing when the text is not such an object or names an unknown knob.
std::optional<SignInScript> parse_sign_in_script(const std::string& json_text);

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_SCRIPT_NAMES_H_
