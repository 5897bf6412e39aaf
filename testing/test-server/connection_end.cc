#include "testing/test-server/connection_end.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace tev_test_server {
namespace {

int port_of(const sockaddr_in& address) { return ntohs(address.sin_port); }

// The descriptor of the process's connected socket with these ports, or -1.
int find_socket(int local_port, int remote_port) {
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  int found = -1;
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
    if (port_of(local) == local_port && port_of(peer) == remote_port) {
      found = static_cast<int>(fd);
      break;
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
  // SHUT_RDWR sends the FIN; a reset goes out as the last reference closes
  // with zero linger.
  if (replaced && how != Hangup::Reset) shutdown(socket, SHUT_RDWR);
  close(socket);
  return replaced;
}

}  // namespace

bool end_accepted_connection(int local_port, int remote_port, Hangup how, SSL* tls) {
  if (how == Hangup::None || (how == Hangup::CloseNotify && tls == nullptr)) return false;
  const int fd = find_socket(local_port, remote_port);
  if (fd < 0) return false;
  if (how == Hangup::CloseNotify) {
    // The first SSL_shutdown sends the close_notify without waiting for the
    // peer's. The session is then marked open again: the library's reply and
    // its own SSL_shutdown then go to /dev/null as for Close, rather than fail
    // and leave errors in this thread's error queue for its next connection.
    SSL_shutdown(tls);
    SSL_set_shutdown(tls, 0);
    ERR_clear_error();
  }
  return end_socket(fd, how);
}

}  // namespace tev_test_server
