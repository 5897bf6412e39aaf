#include "testing/test-server/connection_end.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace tev_test_server {
namespace {

int port_of(const sockaddr_in& address) { return ntohs(address.sin_port); }

// The descriptors of the process's connected sockets on `local_port`, only
// the one whose peer has `remote_port` unless that is 0.
std::vector<int> find_sockets(int local_port, int remote_port) {
  std::vector<int> found;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return found;
  while (dirent* entry = readdir(dir)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd == dirfd(dir)) continue;
    sockaddr_in local{}, peer{};
    socklen_t local_size = sizeof local, peer_size = sizeof peer;
    if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &local_size) != 0 ||
        getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peer_size) != 0 ||
        local.sin_family != AF_INET || peer.sin_family != AF_INET)
      continue;
    if (port_of(local) == local_port && (remote_port == 0 || port_of(peer) == remote_port)) {
      found.push_back(static_cast<int>(fd));
      if (remote_port != 0) break;
    }
  }
  closedir(dir);
  return found;
}

// Points `fd` at /dev/null and ends the socket it referred to with a reset or a FIN.
bool end_socket(int fd, Hangup how) {
  if (how == Hangup::Reset) {
    const linger abortive{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
  }
  // Held until the shutdown below, which then still reaches the socket.
  const int socket = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (socket < 0) return false;
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  const bool replaced = null >= 0 && dup3(null, fd, O_CLOEXEC) == fd;
  if (null >= 0) close(null);
  if (replaced) {
    // SHUT_RD sends nothing, SHUT_RDWR the FIN; either wakes a thread that
    // polls or reads the descriptor, whose wait holds the socket open.
    shutdown(socket, how == Hangup::Reset ? SHUT_RD : SHUT_RDWR);
  }
  // The last reference once such a thread lets go: with zero linger, the reset goes out.
  close(socket);
  return replaced;
}

}  // namespace

bool end_accepted_connection(int local_port, int remote_port, Hangup how, SSL* tls) {
  if (how == Hangup::None || (how == Hangup::CloseNotify && tls == nullptr)) return false;
  const auto found = find_sockets(local_port, remote_port);
  if (found.empty()) return false;
  if (how == Hangup::CloseNotify) {
    // The first SSL_shutdown sends the close_notify without waiting for the
    // peer's. The session is then marked open again: the library's reply and
    // its own SSL_shutdown then go to /dev/null as for Close, rather than fail
    // and leave errors in this thread's error queue for its next connection.
    SSL_shutdown(tls);
    SSL_set_shutdown(tls, 0);
    ERR_clear_error();
  }
  return end_socket(found.front(), how);
}

std::size_t end_accepted_connections(int local_port, Hangup how) {
  if (how != Hangup::Reset && how != Hangup::Close) return 0;
  std::size_t ended = 0;
  for (const int fd : find_sockets(local_port, 0)) ended += end_socket(fd, how) ? 1 : 0;
  return ended;
}

}  // namespace tev_test_server
