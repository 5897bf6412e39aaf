// A raw TLS listener on 127.0.0.1 for what an HTTP server library hides: the
// client's ALPN offer, a peer that never answers, a chosen certificate.
// In Respond mode it completes the handshake, records the ALPN protocols the
// client offered, and answers any request with "200 ok"; NotHttp mode does the
// same but answers text that is not HTTP (no status line). In Silent mode it
// accepts connections and never reads or writes.
#ifndef TEV_TESTING_TEST_SERVER_RAW_LISTENER_H_
#define TEV_TESTING_TEST_SERVER_RAW_LISTENER_H_

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testing/test-server/test_ca.h"

namespace tev_test_server {

class RawTlsListener {
 public:
  enum class Mode { Respond, Silent, NotHttp };
  // `identity` is used in Respond and NotHttp modes; it must outlive the listener.
  RawTlsListener(Mode mode, const KeyAndCert* identity);
  ~RawTlsListener();
  RawTlsListener(const RawTlsListener&) = delete;
  RawTlsListener& operator=(const RawTlsListener&) = delete;

  int port() const { return port_; }
  // The ALPN protocol names offered by each handshake, in order.
  std::vector<std::vector<std::string>> alpn_offers() const;
  int accepted() const { return accepted_.load(); }

 private:
  void run();
  void serve(int fd);
  Mode mode_;
  const KeyAndCert* identity_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::thread thread_;
  mutable std::mutex mu_;
  std::vector<std::vector<std::string>> offers_;
  std::vector<int> open_fds_;
  std::vector<std::thread> workers_;
};

// Binds a TCP listener on 127.0.0.1 with an ephemeral port; returns the fd and sets *port.
int listen_loopback(int* port);

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_RAW_LISTENER_H_
