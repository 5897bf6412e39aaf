#include "sdk/tev-sdk-native-fetcher/curl_transport.h"

#include <curl/curl.h>
#include <netinet/in.h>
#include <sched.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "foundation/tev-url/url.h"

namespace tev_sdk_native_fetcher {

using tev_sdk_http_fetcher::Method;

namespace {

constexpr int kMaxRedirects = 10;
// At most this many finished transfers are kept for reuse.
constexpr std::size_t kKeptTransfers = 64;
// How long the transport thread stays awake after it started or finished an
// exchange: waking a sleeping thread costs tens of microseconds on virtual
// machines, as much as a loopback exchange.
constexpr std::chrono::microseconds kStayAwake{200};

// Making the anchors uses OpenSSL, whose exit handler frees its state: a
// process that ends while a transport thread is still making them waits for
// that to finish, and no making starts after exit has begun. The handler is
// registered after curl's initialisation of OpenSSL, so it runs before
// OpenSSL's own (exit handlers run in reverse order).
struct TrustBuildGate {
  std::mutex mutex;
  std::condition_variable idle;
  int building = 0;
  bool exiting = false;
};

TrustBuildGate& trust_build_gate() {
  static TrustBuildGate* gate = new TrustBuildGate();  // never destroyed: used by exit handlers
  return *gate;
}

void wait_for_trust_builds_at_exit() {
  TrustBuildGate& gate = trust_build_gate();
  std::unique_lock lock(gate.mutex);
  gate.exiting = true;
  gate.idle.wait(lock, [&] { return gate.building == 0; });
}

void global_init_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    trust_build_gate();
    std::atexit(wait_for_trust_builds_at_exit);
  });
}

// Runs `build` unless the process is exiting (then the anchors stay unmade).
std::shared_ptr<const tev_tls::TrustStore> build_trust_guarded(
    const std::function<std::shared_ptr<const tev_tls::TrustStore>()>& build) {
  TrustBuildGate& gate = trust_build_gate();
  {
    std::lock_guard lock(gate.mutex);
    if (gate.exiting) return nullptr;
    ++gate.building;
  }
  std::shared_ptr<const tev_tls::TrustStore> store;
  try {
    store = build ? build() : tev_tls::default_trust_store();
  } catch (...) {
    store = nullptr;
  }
  {
    std::lock_guard lock(gate.mutex);
    --gate.building;
  }
  gate.idle.notify_all();
  return store;
}

bool has_header(const tev_sdk_http_fetcher::Headers& headers, const char* name) {
  for (const auto& [k, v] : headers)
    if (strcasecmp(k.c_str(), name) == 0) return true;
  return false;
}

CURLcode configure_tls(CURL*, void* ssl_ctx, void* trust) {
  static_cast<const tev_tls::TrustStore*>(trust)->configure_client(static_cast<SSL_CTX*>(ssl_ctx));
  return CURLE_OK;
}

// The local port of a connected socket; 0 when it has none.
int local_port_of(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
  return 0;
}

// The value of a "Content-Length" header line, when `line` is one holding a
// decimal number; the largest value for a number too long to hold.
std::optional<std::uint64_t> content_length(std::string_view line) {
  constexpr std::string_view kName = "content-length:";
  if (line.size() < kName.size() || strncasecmp(line.data(), kName.data(), kName.size()) != 0) return std::nullopt;
  std::string_view value = line.substr(kName.size());
  const auto first = value.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  value = value.substr(first, value.find_last_not_of(" \t\r\n") + 1 - first);
  std::uint64_t length = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
  if (error == std::errc::result_out_of_range) return std::numeric_limits<std::uint64_t>::max();
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return length;
}

// True when both URLs parse and have the same (scheme, host, port) origin.
bool same_origin(const std::string& a, const std::string& b) {
  auto first = tev_url::Url::parse(a);
  auto second = tev_url::Url::parse(b);
  return first.has_value() && second.has_value() && first->origin() == second->origin();
}

}  // namespace

// libcurl's socket callbacks: every connection socket the transport's
// transfers open is known to it until libcurl closes it.
struct SocketEvents {
  static int opened(void* self, curl_socket_t fd, curlsocktype purpose) {
    if (purpose == CURLSOCKTYPE_IPCXN) static_cast<CurlTransport*>(self)->sockets_.push_back({.fd = fd});
    return CURL_SOCKOPT_OK;
  }
  static int closed(void* self, curl_socket_t fd) {
    auto& sockets = static_cast<CurlTransport*>(self)->sockets_;
    std::erase_if(sockets, [fd](const CurlTransport::Socket& s) { return s.fd == fd; });
    return close(fd);
  }
};

struct CurlTransport::Exchange {
  CurlTransport* transport = nullptr;
  HttpRequest request;
  std::shared_ptr<const Bytes> shared_body;  // sent in place of request.body when set
  std::function<void(Outcome)> done;
  int redirects = 0;
  CURL* easy = nullptr;
  curl_slist* header_list = nullptr;
  Bytes body;
  long status = 0;
  bool headers_done = false;
  bool error_status = false;
  // The reply passed request.max_reply_bytes: its transfer was stopped.
  bool too_long = false;
  std::uint64_t received = 0;  // body bytes libcurl handed to on_body
  // Times the request was about to go out on a connection; libcurl sends it
  // again on its own when a reused connection dies before any reply byte.
  int sends = 0;
  char error_buffer[CURL_ERROR_SIZE] = {0};

  ~Exchange() {
    if (easy) curl_easy_cleanup(easy);  // kept transfers are taken out before
    curl_slist_free_all(header_list);
  }

  static size_t on_header(char* data, size_t size, size_t count, void* self) {
    auto* ex = static_cast<Exchange*>(self);
    std::string_view line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
      auto sp = line.find(' ');
      ex->status = sp == std::string_view::npos ? 0 : std::atol(std::string(line.substr(sp + 1, 3)).c_str());
      ex->headers_done = false;
    } else if (line == "\r\n" || line == "\n") {
      if (ex->status >= 200) {
        ex->headers_done = true;
        ex->error_status = ex->status >= 400 && ex->status <= 599;
      }
    } else if (!ex->headers_done && ex->reads_body()) {
      // An announced length over the limit fails before any body byte is
      // taken; one within it is the size of the only buffer the body needs.
      if (const std::optional<std::uint64_t> length = content_length(line)) {
        if (*length > ex->request.max_reply_bytes) {
          ex->too_long = true;
          return 0;
        }
        if (ex->status < 300) ex->body.reserve(*length);
      }
    }
    return size * count;
  }

  // The head being read is that of a final reply whose body is read: not an
  // error status, not 204 or 304, and not the answer to a HEAD.
  bool reads_body() const {
    return status >= 200 && !(status >= 400 && status <= 599) && status != 204 && status != 304 &&
           request.method != Method::Head;
  }

  // Called each time libcurl is about to send the request on a connection.
  // Only the first send goes out: libcurl sends again on its own, on a new
  // connection, when a kept one died before any reply byte, and that second
  // send would repeat the request byte for byte, under the same request id
  // and MAC. The caller decides instead (Outcome::kept_connection_closed).
  static int on_prereq(void* self, char*, char*, int, int local_port) {
    auto* ex = static_cast<Exchange*>(self);
    if (ex == nullptr || ++ex->sends > 1) return CURL_PREREQFUNC_ABORT;
    ex->transport->socket_in_use(ex, local_port);
    return CURL_PREREQFUNC_OK;
  }

  static size_t on_body(char* data, size_t size, size_t count, void* self) {
    auto* ex = static_cast<Exchange*>(self);
    if (ex->error_status) return 0;  // the body of an error status is not read
    const size_t length = size * count;
    ex->received += length;
    if (length > ex->request.max_reply_bytes - ex->body.size()) {
      ex->too_long = true;  // nothing more of this reply is read
      return 0;
    }
    ex->body.insert(ex->body.end(), data, data + length);
    return length;
  }
};

CurlTransport::CurlTransport(TransportOptions options) : options_(std::move(options)) {
  global_init_once();
  multi_ = curl_multi_init();
  if (multi_ == nullptr) {
    startup_error_ = "curl_multi_init failed";
    return;
  }
  // Concurrent exchanges to one host share a bounded set of kept-alive
  // connections; the rest wait for one to become free.
  curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_HOST_CONNECTIONS, 16L);
  curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAXCONNECTS, 64L);
  try {
    thread_ = std::thread([this] { run(); });
    started_ = true;
  } catch (const std::system_error& e) {
    startup_error_ = e.what();
  }
}

CurlTransport::~CurlTransport() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
  if (thread_.joinable()) thread_.join();
  std::deque<std::unique_ptr<Exchange>> queued;
  {
    std::lock_guard lock(mutex_);
    queued.swap(queue_);
  }
  for (auto& ex : running_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), ex->easy);
    ex->done(Outcome{});
  }
  running_.clear();
  for (auto& ex : queued) ex->done(Outcome{});
  for (void* easy : idle_easy_) curl_easy_cleanup(static_cast<CURL*>(easy));
  idle_easy_.clear();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlTransport::submit(HttpRequest request, std::function<void(Outcome)> done,
                           std::shared_ptr<const Bytes> shared_body) {
  auto ex = std::make_unique<Exchange>();
  ex->request = std::move(request);
  ex->shared_body = std::move(shared_body);
  ex->done = std::move(done);
  {
    std::lock_guard lock(mutex_);
    if (!stopping_ && started_) {
      queue_.push_back(std::move(ex));
      ex = nullptr;
    }
  }
  if (ex) {
    ex->done(Outcome{});
    return;
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void CurlTransport::run() {
  auto* multi = static_cast<CURLM*>(multi_);
  if (!options_.trust) options_.trust = build_trust_guarded(options_.build_trust);
  auto awake_until = std::chrono::steady_clock::time_point{};
  for (;;) {
    std::deque<std::unique_ptr<Exchange>> fresh;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      fresh.swap(queue_);
    }
    for (auto& ex : fresh) {
      if (options_.trust) {
        start_exchange(std::move(ex));
        continue;
      }
      Outcome o;
      o.kind = Outcome::Kind::BuildFailed;
      o.error_text = kTrustFailure;
      ex->done(std::move(o));
    }
    int still_running = 0;
    curl_multi_perform(multi, &still_running);
    int left = 0;
    bool finished_any = false;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Exchange* ex = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &ex);
      finish_exchange(ex, msg->data.result);
      finished_any = true;
    }
    const auto now = std::chrono::steady_clock::now();
    if (finished_any || !fresh.empty()) awake_until = now + kStayAwake;
    // A finished exchange frees a connection that a waiting one may take at once.
    if (finished_any) continue;
    if (now < awake_until) {
      // Shortly after work the next exchange or reply is likely to come soon:
      // look without sleeping, so that neither has to wake this thread.
      curl_multi_poll(multi, nullptr, 0, 0, nullptr);
      sched_yield();
      continue;
    }
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
}

void* CurlTransport::take_easy() {
  if (!idle_easy_.empty()) {
    void* easy = idle_easy_.back();
    idle_easy_.pop_back();
    return easy;
  }
  CURL* easy = curl_easy_init();
  if (easy == nullptr) return nullptr;
  // What every exchange shares.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(easy, CURLOPT_SSLVERSION, CURL_SSLVERSION_TLSv1_2);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Trust comes only from our store (the system store and the built-in roots).
  curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
  curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
  curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &configure_tls);
  curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, const_cast<tev_tls::TrustStore*>(options_.trust.get()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.total_timeout.count()));
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // A new connection always makes a full handshake with verification, as
  // with a fresh transfer: no TLS session is resumed from an earlier exchange.
  curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Exchange::on_header);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Exchange::on_body);
  curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Exchange::on_prereq);
  curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, &SocketEvents::opened);
  curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, this);
  curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &SocketEvents::closed);
  curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
  return easy;
}

void CurlTransport::keep_easy(void* handle) {
  auto* easy = static_cast<CURL*>(handle);
  // Nothing of the finished exchange stays reachable from a kept transfer.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, nullptr);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, nullptr);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, nullptr);
  curl_easy_setopt(easy, CURLOPT_PREREQDATA, nullptr);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, nullptr);
  if (idle_easy_.size() < kKeptTransfers) {
    idle_easy_.push_back(easy);
  } else {
    curl_easy_cleanup(easy);
  }
}

void CurlTransport::socket_in_use(const Exchange* exchange, int local_port) {
  for (Socket& s : sockets_) {
    if (s.local_port == 0) s.local_port = local_port_of(s.fd);
    if (s.local_port == local_port) {
      s.user = exchange;
      s.used = true;
      return;
    }
  }
}

void CurlTransport::socket_released(const Exchange* exchange) {
  for (Socket& s : sockets_)
    if (s.user == exchange) s.user = nullptr;
}

void CurlTransport::drop_closed_idle_connections() {
  const auto idle = [](const Socket& s) { return s.used && s.user == nullptr; };
  idle_poll_.clear();
  for (const Socket& s : sockets_)
    if (idle(s)) idle_poll_.push_back({s.fd, POLLIN | POLLRDHUP, 0});
  if (idle_poll_.empty() || poll(idle_poll_.data(), idle_poll_.size(), 0) <= 0) return;
  // No reply is due on an idle connection: data or an end there is the
  // server's close (or its close_notify). Its pending bytes are read away and
  // its read side shut, so that the socket reads as ended: libcurl's own
  // check, which would take a pending record for live data, then discards the
  // connection before it could reuse it. Only this thread uses the socket
  // while the connection is idle, and the connection is never read again.
  for (const pollfd& p : idle_poll_) {
    if (p.revents == 0) continue;
    char scratch[1024];
    for (int i = 0; i < 16 && recv(p.fd, scratch, sizeof scratch, MSG_DONTWAIT) > 0; ++i) {
    }
    shutdown(p.fd, SHUT_RD);
  }
}

void CurlTransport::start_exchange(std::unique_ptr<Exchange> ex) {
  auto* easy = static_cast<CURL*>(take_easy());
  if (easy == nullptr) {
    Outcome o;
    o.kind = Outcome::Kind::BuildFailed;
    o.error_text = "could not create a transfer";
    ex->done(std::move(o));
    return;
  }
  ex->easy = easy;
  ex->transport = this;
  ex->body.clear();
  ex->status = 0;
  ex->headers_done = ex->error_status = false;
  ex->too_long = false;
  ex->sends = 0;
  const HttpRequest& req = ex->request;
  const Bytes& body = ex->shared_body ? *ex->shared_body : req.body;

  // What is the exchange's own; the method settings start from a plain GET.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, ex.get());
  curl_easy_setopt(easy, CURLOPT_URL, req.url.c_str());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, ex->error_buffer);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, ex.get());
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, ex.get());
  curl_easy_setopt(easy, CURLOPT_PREREQDATA, ex.get());
  // A request that may change data goes out on a new connection: a kept one
  // may have been closed by the server meanwhile, and such a request is never
  // sent twice. Reads (as the request says, whatever its method) reuse kept
  // connections, but none that the server has closed (dropped first) or
  // that has been idle too long (the age limit drops them before reuse).
  const bool fresh = !req.reads_only || req.fresh_connection;
  if (!fresh) drop_closed_idle_connections();
  curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, fresh ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXAGE_CONN, static_cast<long>(options_.max_idle.count()));
  curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, nullptr);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(-1));
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);  // also clears NOBODY and UPLOAD

  // A GET never carries a body; every other method sends one when it has one.
  const bool with_body = req.method != Method::Get && req.method != Method::Head &&
                         (!body.empty() || req.method == Method::Post || req.method == Method::Put ||
                          req.method == Method::Patch);
  switch (req.method) {
    case Method::Get: break;
    case Method::Head: curl_easy_setopt(easy, CURLOPT_NOBODY, 1L); break;
    case Method::Post: break;
    default: {
      static const std::string kNames[] = {"GET", "POST", "PUT", "DELETE", "PATCH", "HEAD", "OPTIONS"};
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, kNames[static_cast<int>(req.method)].c_str());
    }
  }
  if (with_body) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    static const char kEmpty[] = "";
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.empty() ? kEmpty : reinterpret_cast<const char*>(body.data()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  }

  // Exactly the caller's headers: libcurl adds none of its own (no Accept,
  // Expect or form Content-Type); an empty value is sent as "Name;".
  curl_slist* list = nullptr;
  for (const auto& [name, value] : req.headers)
    list = curl_slist_append(list, value.empty() ? (name + ";").c_str() : (name + ": " + value).c_str());
  if (!has_header(req.headers, "Accept")) list = curl_slist_append(list, "Accept:");
  if (!has_header(req.headers, "Expect")) list = curl_slist_append(list, "Expect:");
  if (with_body && !has_header(req.headers, "Content-Type")) list = curl_slist_append(list, "Content-Type:");
  ex->header_list = list;
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

  curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
  running_.push_back(std::move(ex));
}

void CurlTransport::finish_exchange(Exchange* raw, int code) {
  std::unique_ptr<Exchange> ex;
  for (auto it = running_.begin(); it != running_.end(); ++it)
    if (it->get() == raw) {
      ex = std::move(*it);
      running_.erase(it);
      break;
    }
  if (!ex) return;
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), ex->easy);
  socket_released(ex.get());
  long connects = 0;
  curl_easy_getinfo(ex->easy, CURLINFO_NUM_CONNECTS, &connects);
  connections_opened_ += static_cast<std::uint64_t>(connects);
  reply_bytes_received_ += ex->received;

  Outcome o;
  const auto result = static_cast<CURLcode>(code);
  if (ex->too_long) {
    o.kind = Outcome::Kind::ReplyTooLong;  // on_header or on_body stopped the transfer
    o.error_text = tev_sdk_http_fetcher::kReplyTooLong;
  } else if (result == CURLE_OK || (result == CURLE_WRITE_ERROR && ex->error_status)) {
    curl_easy_getinfo(ex->easy, CURLINFO_RESPONSE_CODE, &o.status);
    if (o.status == 0) o.status = ex->status;
    char* location = nullptr;
    curl_easy_getinfo(ex->easy, CURLINFO_REDIRECT_URL, &location);
    if (o.status >= 300 && o.status <= 399 && location != nullptr) {
      const std::string target(location);
      if (!same_origin(target, ex->request.url)) {
        o.kind = Outcome::Kind::RedirectRefused;
        o.error_text = "redirect to another origin refused";
      } else if (ex->redirects >= kMaxRedirects) {
        o.kind = Outcome::Kind::RedirectRefused;
        o.error_text = "too many redirects";
      } else {
        // Same origin: follow. 301/302/303 turn a POST into a GET without body.
        auto next = std::make_unique<Exchange>();
        next->request = std::move(ex->request);
        next->shared_body = std::move(ex->shared_body);
        next->request.url = target;
        next->done = std::move(ex->done);
        next->redirects = ex->redirects + 1;
        if ((o.status == 303 && next->request.method != Method::Head) ||
            ((o.status == 301 || o.status == 302) && next->request.method == Method::Post)) {
          next->request.method = Method::Get;
          next->request.body.clear();
          next->shared_body.reset();
        }
        keep_easy(std::exchange(ex->easy, nullptr));
        start_exchange(std::move(next));
        return;
      }
    } else {
      o.kind = Outcome::Kind::Done;
      o.body = std::move(ex->body);
    }
  } else {
    o.error_text = ex->error_buffer[0] ? ex->error_buffer : curl_easy_strerror(result);
    o.timed_out = result == CURLE_OPERATION_TIMEDOUT;
    if (ex->sends > 1) {
      // The kept connection died before any reply byte and libcurl wanted to
      // send the request again; on_prereq refused.
      o.kind = Outcome::Kind::SendFailed;
      o.error_text = kResendRefused;
      o.kept_connection_closed = true;
    } else if ((result == CURLE_UNSUPPORTED_PROTOCOL || result == CURLE_URL_MALFORMAT) && ex->sends == 0) {
      // Only before anything went out is it the URL or scheme that was
      // refused: the same codes after a send (a reply that is not HTTP) are
      // transfer failures.
      o.kind = Outcome::Kind::BuildFailed;
    } else if (ex->headers_done) {
      o.kind = Outcome::Kind::BodyFailed;
    } else {
      o.kind = Outcome::Kind::SendFailed;
      o.connect_failure = result == CURLE_COULDNT_CONNECT || result == CURLE_COULDNT_RESOLVE_HOST ||
                          result == CURLE_COULDNT_RESOLVE_PROXY || result == CURLE_SSL_CONNECT_ERROR ||
                          result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_CACERT_BADFILE ||
                          result == CURLE_PROXY;
      if (result == CURLE_OPERATION_TIMEDOUT) {
        curl_off_t connected_after = 0;  // 0: the connection was never made
        curl_easy_getinfo(ex->easy, CURLINFO_APPCONNECT_TIME_T, &connected_after);
        o.connect_failure = connected_after == 0;
      }
    }
  }
  keep_easy(std::exchange(ex->easy, nullptr));  // the outcome has been read from it
  auto done = std::move(ex->done);
  ex.reset();
  done(std::move(o));
}

}  // namespace tev_sdk_native_fetcher
