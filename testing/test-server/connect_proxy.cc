#include "testing/test-server/connect_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "testing/test-server/raw_listener.h"

namespace tev_test_server {

ConnectProxy::ConnectProxy() {
  listen_fd_ = listen_loopback(&port_);
  thread_ = std::thread([this] { run(); });
}

ConnectProxy::~ConnectProxy() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mu_);
    workers.swap(workers_);
  }
  for (auto& w : workers) w.join();
  close(listen_fd_);
}

std::vector<std::string> ConnectProxy::connect_targets() const {
  std::lock_guard lock(mu_);
  return targets_;
}

void ConnectProxy::run() {
  while (!stopping_) {
    pollfd p{listen_fd_, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mu_);
    workers_.emplace_back([this, fd] { tunnel(fd); });
  }
}

void ConnectProxy::tunnel(int client) {
  std::string head;
  char buf[16384];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 8192) {
    ssize_t n = recv(client, buf, sizeof buf, 0);
    if (n <= 0) break;
    head.append(buf, static_cast<std::size_t>(n));
  }
  // "CONNECT host:port HTTP/1.1"
  int upstream = -1;
  if (head.rfind("CONNECT ", 0) == 0) {
    std::string target = head.substr(8, head.find(' ', 8) - 8);
    {
      std::lock_guard lock(mu_);
      targets_.push_back(target);
    }
    auto colon = target.rfind(':');
    std::string host = target.substr(0, colon);
    int port = std::atoi(target.substr(colon + 1).c_str());
    if (host == "localhost" || host == "127.0.0.1") {
      upstream = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      addr.sin_port = htons(static_cast<uint16_t>(port));
      if (connect(upstream, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(upstream);
        upstream = -1;
      }
    }
  }
  if (upstream < 0) {
    static const char kRefused[] = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n";
    send(client, kRefused, sizeof kRefused - 1, MSG_NOSIGNAL);
    close(client);
    return;
  }
  static const char kOk[] = "HTTP/1.1 200 Connection established\r\n\r\n";
  send(client, kOk, sizeof kOk - 1, MSG_NOSIGNAL);
  // Bytes after the request head already belong to the tunnel.
  auto end = head.find("\r\n\r\n") + 4;
  if (end < head.size()) send(upstream, head.data() + end, head.size() - end, MSG_NOSIGNAL);
  pollfd fds[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
  while (!stopping_) {
    if (poll(fds, 2, 50) <= 0) continue;
    bool done = false;
    for (int i = 0; i < 2 && !done; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = recv(fds[i].fd, buf, sizeof buf, 0);
      if (n <= 0 || send(fds[1 - i].fd, buf, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n) done = true;
    }
    if (done) break;
  }
  close(upstream);
  close(client);
}

}  // namespace tev_test_server
