// Ends one accepted connection of this process with a TCP reset, from inside
// the handler that serves it, so that the client gets no reply byte.
//
// The connection's socket is found by its two loopback ports. Its descriptor
// is then made to refer to /dev/null: the socket, closed with a zero linger
// time, sends the reset, and whatever the HTTP library still writes for the
// request goes nowhere before it sees the end of the connection.
#ifndef TEV_TESTING_TEST_SERVER_CONNECTION_RESET_H_
#define TEV_TESTING_TEST_SERVER_CONNECTION_RESET_H_

namespace tev_test_server {

// False when no socket of the process has these ports.
bool reset_accepted_connection(int local_port, int remote_port);

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_CONNECTION_RESET_H_
