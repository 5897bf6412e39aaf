// Ends accepted connections of this process in place of the HTTP library that
// serves them, so that their clients get no reply byte.
//
// A connection's socket is found among the descriptors of the process by its
// loopback ports. Its descriptor is then made to refer to /dev/null, so that
// whatever the library still writes for the connection (its reply, its own
// close_notify) goes nowhere and it reads the end of the connection. The
// socket itself ends as the Hangup says: Reset closes it with a zero linger
// time (a TCP reset); Close and CloseNotify shut it down (a FIN) and close it,
// CloseNotify after the TLS close_notify. Either also wakes a thread that
// waits on the socket, whose reference would otherwise keep it open.
#ifndef TEV_TESTING_TEST_SERVER_CONNECTION_END_H_
#define TEV_TESTING_TEST_SERVER_CONNECTION_END_H_

#include <openssl/ssl.h>

#include <cstddef>

#include "testing/test-server/test_server.h"

namespace tev_test_server {

// Ends the connection with these two ports. CloseNotify needs `tls`, the
// connection's TLS session, and the thread that serves the connection (the
// session's owner). False when no socket of the process has these ports, for
// Hangup::None, or for CloseNotify without a session.
bool end_accepted_connection(int local_port, int remote_port, Hangup how, SSL* tls = nullptr);

// Ends every accepted connection of the process on `local_port` (sockets with
// a peer) with Reset or Close, from any thread; returns how many it ended.
std::size_t end_accepted_connections(int local_port, Hangup how);

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_CONNECTION_END_H_
