#include "testing/test-server/raw_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace tev_test_server {

int listen_loopback(int* port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 128) != 0) {
    close(fd);
    throw std::runtime_error("bind/listen failed");
  }
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  *port = ntohs(addr.sin_port);
  return fd;
}

RawTlsListener::RawTlsListener(Mode mode, const KeyAndCert* identity) : mode_(mode), identity_(identity) {
  listen_fd_ = listen_loopback(&port_);
  thread_ = std::thread([this] { run(); });
}

RawTlsListener::~RawTlsListener() {
  stopping_ = true;
  shutdown(listen_fd_, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mu_);
    for (int fd : open_fds_) shutdown(fd, SHUT_RDWR);
    workers.swap(workers_);
  }
  for (auto& w : workers) w.join();
  close(listen_fd_);
}

std::vector<std::vector<std::string>> RawTlsListener::alpn_offers() const {
  std::lock_guard lock(mu_);
  return offers_;
}

void RawTlsListener::run() {
  while (!stopping_) {
    pollfd p{listen_fd_, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++accepted_;
    std::lock_guard lock(mu_);
    open_fds_.push_back(fd);
    workers_.emplace_back([this, fd] { serve(fd); });
  }
}

namespace {
struct AlpnRecord {
  std::vector<std::string> offered;
};
int select_alpn(SSL*, const unsigned char** out, unsigned char* outlen, const unsigned char* in, unsigned int inlen,
                void* arg) {
  auto* rec = static_cast<AlpnRecord*>(arg);
  for (unsigned int i = 0; i < inlen;) {
    unsigned int n = in[i];
    rec->offered.emplace_back(reinterpret_cast<const char*>(in + i + 1), n);
    i += 1 + n;
  }
  for (unsigned int i = 0; i < inlen;) {
    unsigned int n = in[i];
    if (std::string(reinterpret_cast<const char*>(in + i + 1), n) == "http/1.1") {
      *out = in + i + 1;
      *outlen = static_cast<unsigned char>(n);
      return SSL_TLSEXT_ERR_OK;
    }
    i += 1 + n;
  }
  return SSL_TLSEXT_ERR_NOACK;
}
}  // namespace

void RawTlsListener::serve(int fd) {
  if (mode_ == Mode::Silent) {
    char buf[256];
    while (!stopping_) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 50) > 0 && recv(fd, buf, sizeof buf, MSG_PEEK) == 0) break;  // peer closed
    }
    close(fd);
    return;
  }
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  SSL_CTX_use_certificate(ctx, identity_->cert.get());
  SSL_CTX_use_PrivateKey(ctx, identity_->key.get());
  AlpnRecord record;
  SSL_CTX_set_alpn_select_cb(ctx, &select_alpn, &record);
  SSL* ssl = SSL_new(ctx);
  SSL_set_fd(ssl, fd);
  bool handshake = SSL_accept(ssl) == 1;
  {
    std::lock_guard lock(mu_);
    offers_.push_back(record.offered);
  }
  if (handshake) {
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      int n = SSL_read(ssl, buf, sizeof buf);
      if (n <= 0) break;
      request.append(buf, static_cast<std::size_t>(n));
    }
    if (request.find("\r\n\r\n") != std::string::npos) {
      static const char kReply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
      static const char kNotHttp[] = "garbage before any status line\r\n\r\n";
      if (mode_ == Mode::NotHttp) SSL_write(ssl, kNotHttp, sizeof kNotHttp - 1);
      else SSL_write(ssl, kReply, sizeof kReply - 1);
    }
    SSL_shutdown(ssl);
  }
  SSL_free(ssl);
  SSL_CTX_free(ctx);
  close(fd);
}

}  // namespace tev_test_server
