// A small HTTP CONNECT proxy on 127.0.0.1 for proxy tests. It tunnels only to
// loopback ports and records each CONNECT target ("host:port").
#ifndef TEV_TESTING_TEST_SERVER_CONNECT_PROXY_H_
#define TEV_TESTING_TEST_SERVER_CONNECT_PROXY_H_

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tev_test_server {

class ConnectProxy {
 public:
  ConnectProxy();
  ~ConnectProxy();
  ConnectProxy(const ConnectProxy&) = delete;
  ConnectProxy& operator=(const ConnectProxy&) = delete;

  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> connect_targets() const;

 private:
  void run();
  void tunnel(int client);
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  mutable std::mutex mu_;
  std::vector<std::string> targets_;
  std::vector<std::thread> workers_;
};

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_CONNECT_PROXY_H_
