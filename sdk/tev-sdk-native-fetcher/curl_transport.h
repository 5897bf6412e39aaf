// The transport thread: one libcurl multi handle driven by one thread, to which
// exchanges are submitted from any thread. Each exchange completes by calling
// its callback on the transport thread; no other code runs there.
//
// Kept-alive connections are reused by reads: requests that say they only
// read (HttpRequest::reads_only), whatever their method; every other request
// takes a new connection. Before a read starts, the transport looks at its
// idle connections: one with data pending (a server's close_notify, or its
// TCP close) is dropped before libcurl can pick it, and one idle for longer
// than `max_idle` is never reused. A read whose kept
// connection dies anyway before any reply byte ends with
// Outcome::kept_connection_closed, for the caller to send it again, signed
// anew; libcurl never sends a request a second time on its own.
//
// The trust anchors are made on the transport thread when it starts, never on
// the thread that creates the transport: exchanges wait for them (they start
// only on the transport thread), and a process that sends nothing never waits.
#ifndef TEV_SDK_TEV_SDK_NATIVE_FETCHER_CURL_TRANSPORT_H_
#define TEV_SDK_TEV_SDK_NATIVE_FETCHER_CURL_TRANSPORT_H_

#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/tev-tls/trust_store.h"
#include "sdk/tev-sdk-http-fetcher/http_fetcher.h"

namespace tev_sdk_native_fetcher {

using tev_sdk_http_fetcher::Bytes;
using tev_sdk_http_fetcher::HttpRequest;

struct TransportOptions {
  std::chrono::milliseconds total_timeout{30000};
  // A kept connection idle for longer is closed rather than reused: below the
  // idle timeouts of most servers and load balancers, so that a request rarely
  // meets a connection the server is closing just then.
  std::chrono::seconds max_idle{25};
  std::shared_ptr<const tev_tls::TrustStore> trust;  // null: made by build_trust
  // Makes the anchors on the transport thread when `trust` is null; none: the
  // default store. A null result fails every exchange (Outcome::Kind::BuildFailed).
  std::function<std::shared_ptr<const tev_tls::TrustStore>()> build_trust;
};

// What one exchange ended with, as the transport saw it.
struct Outcome {
  enum class Kind { Done, BuildFailed, SendFailed, BodyFailed, RedirectRefused, ReplyTooLong, Cancelled };
  Kind kind = Kind::Cancelled;
  long status = 0;
  Bytes body;
  std::string location;         // absolute redirect target, for 3xx replies
  std::string error_text;       // libcurl's description of a failure
  bool connect_failure = false;  // the connection could not be established
  bool timed_out = false;
  // SendFailed: the request went out on a kept connection that died before
  // any reply byte (libcurl would have sent it again on a new connection).
  bool kept_connection_closed = false;
};

class CurlTransport {
 public:
  explicit CurlTransport(TransportOptions options);
  ~CurlTransport();  // fails every exchange still running with Outcome::Kind::Cancelled
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  // The text of every exchange's failure when the anchors could not be made.
  static constexpr const char* kTrustFailure =
      "Unexpected failure when building a new HTTP client: the certificate store could not be built";

  // The failure of an exchange whose kept connection died before any reply
  // byte came, when libcurl would have sent the request a second time on its own.
  static constexpr const char* kResendRefused =
      "the kept connection closed before a reply; libcurl's resend of the same bytes is refused";

  // False when the thread could not be started (then `startup_error` says why).
  bool started() const { return started_; }
  const std::string& startup_error() const { return startup_error_; }

  // Sends one exchange (headers already checked). `done` runs on the transport
  // thread. A set `shared_body` is sent in place of request.body; the exchange
  // holds it until it ends.
  void submit(HttpRequest request, std::function<void(Outcome)> done,
              std::shared_ptr<const Bytes> shared_body = nullptr);

  // TCP connections opened so far (for tests and benchmarks).
  std::uint64_t connections_opened() const { return connections_opened_.load(); }
  // Reply body bytes libcurl handed over so far, of finished exchanges; the
  // piece that took a reply past its limit is counted (for tests).
  std::uint64_t reply_bytes_received() const { return reply_bytes_received_.load(); }

 private:
  struct Exchange;
  void run();
  void start_exchange(std::unique_ptr<Exchange> exchange);
  void finish_exchange(Exchange* exchange, int curl_code);
  // Transfers are kept for reuse: a kept one carries the settings every
  // exchange shares, and each exchange sets only what is its own.
  void* take_easy();             // CURL*, or null
  void keep_easy(void* easy);    // back to the kept ones (or cleaned up)
  // Shuts the read side of every idle connection that shows data or an end
  // that no request asked for (the server closed it), so that libcurl drops
  // it rather than reuse it.
  void drop_closed_idle_connections();

  // The sockets of the transport's connections and which exchange is using
  // each (none: idle; transport thread only).
  struct Socket {
    int fd = -1;
    int local_port = 0;  // 0: not known yet
    const Exchange* user = nullptr;
    bool used = false;  // a request went out on it
  };
  friend struct SocketEvents;
  void socket_in_use(const Exchange* exchange, int local_port);
  void socket_released(const Exchange* exchange);

  TransportOptions options_;  // options_.trust is set (or stays null) on the transport thread
  void* multi_ = nullptr;     // CURLM*
  bool started_ = false;
  std::string startup_error_;
  std::thread thread_;
  std::mutex mutex_;
  std::deque<std::unique_ptr<Exchange>> queue_;
  bool stopping_ = false;
  std::vector<std::unique_ptr<Exchange>> running_;
  std::vector<void*> idle_easy_;  // CURL*, transport thread only
  std::vector<Socket> sockets_;   // transport thread only
  std::vector<pollfd> idle_poll_;  // drop_closed_idle_connections's buffer, kept between calls
  std::atomic<std::uint64_t> connections_opened_{0};
  std::atomic<std::uint64_t> reply_bytes_received_{0};
};

}  // namespace tev_sdk_native_fetcher

#endif  // TEV_SDK_TEV_SDK_NATIVE_FETCHER_CURL_TRANSPORT_H_
