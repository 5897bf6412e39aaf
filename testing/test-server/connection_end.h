// Ends an accepted connection of this process in place of the HTTP library
// that serves it, from the thread that serves it (inside a handler or a
// content provider), so that its client gets no further byte.
//
// The connection's socket is found among the descriptors of the process by
// its loopback ports. Its descriptor is then made to refer to /dev/null, so
// that whatever the library still writes for the connection (its reply, its
// own close_notify) goes nowhere and it reads the end of the connection. The
// socket itself ends as the Hangup says: Reset closes it with a zero linger
// time (a TCP reset); Close and CloseNotify shut it down (a FIN) and close it,
// CloseNotify after the TLS close_notify. Only the serving thread may do it:
// it alone uses the descriptor meanwhile.
#ifndef TEV_TESTING_TEST_SERVER_CONNECTION_END_H_
#define TEV_TESTING_TEST_SERVER_CONNECTION_END_H_

#include <openssl/ssl.h>

#include "testing/test-server/test_server.h"

namespace tev_test_server {

// Ends the connection with these two ports. CloseNotify needs `tls`, the
// connection's TLS session, and the thread that serves the connection (the
// session's owner). False when no socket of the process has these ports, for
// Hangup::None, or for CloseNotify without a session.
bool end_accepted_connection(int local_port, int remote_port, Hangup how, SSL* tls = nullptr);

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_CONNECTION_END_H_
