#include "testing/test-server/test_server.h"

#define CPPHTTPLIB_OPENSSL_SUPPORT
#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <strings.h>
#include <thread>

#include "testing/test-server/connection_end.h"

namespace tev_test_server {

std::optional<std::string> RecordedRequest::header(const std::string& name) const {
  // Header names compare without regard to case, and the first match wins when a header is
  // repeated.
  for (const auto& [k, v] : headers)
    if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
  return std::nullopt;
}

// Without a '?' find returns npos and substr keeps the whole target. Percent escapes stay as sent:
// "/a%2Fb?x=1" gives "/a%2Fb".
std::string RecordedRequest::raw_path() const { return target.substr(0, target.find('?')); }

namespace {

// Keeps empty segments: "/a/b" gives "", "a", "b", and "/a/" gives "", "a", "". Patterns and
// request paths are both split here, so a trailing slash matters in matching.
std::vector<std::string> split_path(const std::string& path) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The comparison includes size() so that a path ending in a slash still yields its last, empty
  // segment.
  while (start <= path.size()) {
    const auto slash = path.find('/', start);
    const auto end = slash == std::string::npos ? path.size() : slash;
    out.push_back(path.substr(start, end - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return out;
}

bool is_param(const std::string& segment) {
  // Needs at least one character between the braces, so "{}" is taken as literal text.
  return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

struct Route {
  std::string method;
  std::string pattern;
  std::vector<std::string> segments;
  // The number of segments that are not parameters; handle uses it to rank the matching routes.
  int literals = 0;
  TestServer::Handler handler;

  // The parameters when the path matches.
  std::optional<std::map<std::string, std::string>> match(const std::string& m,
                                                          const std::vector<std::string>& path) const {
    if (m != method || path.size() != segments.size()) return std::nullopt;
    std::map<std::string, std::string> params;
    for (std::size_t i = 0; i < path.size(); ++i) {
      if (is_param(segments[i])) {
        // A parameter needs a value, so "/items/" does not match "/items/{id}".
        if (path[i].empty()) return std::nullopt;
        // Strips the braces: "{vault}" has 7 characters, and substr(1, 5) leaves "vault".
        params[segments[i].substr(1, segments[i].size() - 2)] = path[i];
      } else if (segments[i] != path[i]) {
        return std::nullopt;
      }
    }
    return params;
  }
};

}  // namespace

struct TestServer::Impl {
  KeyAndCert identity;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  int port = 0;

  // Guards the stop flag, routes, observer, log and ports. The prefix is written only in the
  // constructor, before the server thread starts, and is read without needing the lock.
  mutable std::mutex mu;
  std::condition_variable stop_cv;
  bool stopping = false;
  std::vector<Route> routes;
  Observer observer;
  std::string unrecorded_prefix;
  std::vector<RecordedRequest> log;
  // A set, so several requests over one kept-alive connection count once.
  std::set<int> remote_ports;

  // Sleeps, ending early when the server stops. False when stopping.
  bool pause(std::chrono::milliseconds d) {
    std::unique_lock lock(mu);
    // Waiting releases the mutex, so other requests proceed meanwhile. If the server is already
    // stopping, this returns false at once.
    return !stop_cv.wait_for(lock, d, [&] { return stopping; });
  }

  void handle(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest r;
    r.method = req.method;
    r.target = req.target;
    r.path = req.path;
    auto q = req.target.find('?');
    if (q != std::string::npos) r.query = req.target.substr(q + 1);
    for (const auto& [k, v] : req.headers) r.headers.emplace_back(k, v);
    r.body = req.body;
    r.remote_port = req.remote_port;
    // Copied out under the lock and called after it is released. The mutex is not recursive, so a
    // handler that called set_handler or requests while it was held would deadlock.
    Handler handler;
    Observer observe;
    const auto segments = split_path(req.path);
    {
      std::lock_guard lock(mu);
      remote_ports.insert(req.remote_port);
      int best = -1;
      for (const auto& route : routes) {
        // Only a strictly higher count replaces the choice, so the earlier registered route wins a
        // tie. "/items/new" has 3 literals, counting the empty first segment, and beats
        // "/items/{id}" with 2.
        if (route.literals <= best) continue;
        if (auto params = route.match(req.method, segments)) {
          best = route.literals;
          handler = route.handler;
          r.params = std::move(*params);
        }
      }
      // An empty prefix would match every path, so it is tested first and means that everything is
      // recorded. Requests under the prefix skip the observer too.
      if (unrecorded_prefix.empty() || req.path.rfind(unrecorded_prefix, 0) != 0) {
        // Logged before the handler runs, so a request whose reply is delayed or hung up still
        // appears in the log.
        log.push_back(r);
        observe = observer;
      }
    }
    if (observe) observe(r);
    Reply reply = handler ? handler(r) : Reply{404, "no reply scripted", {}, {}, {}, {}};
    // When the server stops during the delay, the reply is abandoned.
    if (reply.delay.count() > 0 && !pause(reply.delay)) return;
    if (reply.hangup != Hangup::None) {
      // This thread serves the connection and owns its TLS session.
      end_accepted_connection(port, req.remote_port, reply.hangup, const_cast<SSL*>(req.ssl));
      return;
    }
    res.status = reply.status;
    for (const auto& [k, v] : reply.headers) res.set_header(k, v);
    // A body after these statuses would be read as the start of the next reply.
    if (reply.status == 204 || reply.status == 304) return;
    std::string content_type = "application/octet-stream";
    for (const auto& [k, v] : reply.headers)
      if (strcasecmp(k.c_str(), "Content-Type") == 0) content_type = v;
    // Hanging up after an idle wait needs a reply that the client already sees as complete, so it
    // forces chunked encoding.
    const bool chunked = reply.chunked || reply.hangup_when_idle != Hangup::None;
    if (reply.body_stall.count() == 0 && !reply.truncate_after && reply.padding == 0 && !chunked) {
      res.set_content(reply.body, content_type);
      return;
    }
    // httplib calls the content provider after this function has returned, so the body is shared
    // with the lambdas and not referenced from the local reply.
    auto body = std::make_shared<std::string>(std::move(reply.body));
    const std::size_t total = body->size() + reply.padding;
    // The announced length stays at total while only send bytes go out. With a body of 10, padding
    // of 90 and truncate_after 40, total is 100 and send is 40.
    const std::size_t send = reply.truncate_after ? std::min(*reply.truncate_after, total) : total;
    const auto stall = reply.body_stall;
    // One piece of the body, then of the padding, at `offset`; false when the
    // body is cut short there or the client went away.
    auto write_piece = [this, body, send, stall](std::size_t offset, httplib::DataSink& sink) {
      // The stall applies once, before the first byte; the status and headers do not wait for it.
      if (offset == 0 && stall.count() > 0 && !pause(stall)) return false;
      if (offset >= send) return false;
      // Continuing that example: offset 0 writes the 10 body bytes, offset 10 writes 30 zeros, and
      // offset 40 returns false, which ends the reply early.
      if (offset < body->size()) return sink.write(body->data() + offset, std::min(send, body->size()) - offset);
      static const std::string kZeros(64 * 1024, '\0');
      return sink.write(kZeros.data(), std::min(kZeros.size(), send - offset));
    };
    if (chunked) {
      // The last chunk completes the reply for the client before the idle wait.
      auto* tls = const_cast<SSL*>(req.ssl);
      const int remote_port = req.remote_port;
      const Hangup idle_end = reply.hangup_when_idle;
      const auto idle_for = reply.idle_for;
      res.set_chunked_content_provider(
          content_type, [this, write_piece, total, tls, remote_port, idle_end, idle_for](std::size_t offset,
                                                                                        httplib::DataSink& sink) {
            if (offset < total) return write_piece(offset, sink);
            // Must come before the wait: it writes the terminating chunk, so the client has the
            // whole reply while the connection sits idle.
            sink.done();
            // The wait keeps this worker thread and its TLS session in use. If the server stops
            // first, pause returns false and the scripted hangup is skipped.
            if (idle_end != Hangup::None && pause(idle_for))
              end_accepted_connection(port, remote_port, idle_end, tls);
            return true;
          });
      return;
    }
    res.set_content_provider(total, content_type,
                             [write_piece](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               return write_piece(offset, sink);
                             });
  }
};

TestServer::TestServer(const TestCa& ca) : TestServer(ca, Options{}) {}

// Binds before starting the thread, so the port is known and a bind failure is thrown to the
// caller.
TestServer::TestServer(const TestCa& ca, Options options) : impl_(std::make_unique<Impl>()) {
  impl_->unrecorded_prefix = options.unrecorded_path_prefix;
  impl_->identity = ca.issue_server(options.dns_names);
  impl_->server = std::make_unique<httplib::SSLServer>(impl_->identity.cert.get(), impl_->identity.key.get());
  if (!impl_->server->is_valid()) throw std::runtime_error("test server TLS setup failed");
  auto& s = *impl_->server;
  // Each kept-alive connection holds a worker thread; leave room for many.
  s.new_task_queue = [] { return new httplib::ThreadPool(96); };
  s.set_tcp_nodelay(true);
  s.set_keep_alive_max_count(100000);
  s.set_keep_alive_timeout(static_cast<time_t>(options.idle_timeout.count()));
  s.set_read_timeout(30, 0);
  s.set_write_timeout(30, 0);
  // The same function serves all five methods with a catch-all pattern, leaving path matching to
  // Impl so that routes can change while the server runs.
  auto route = [this](const httplib::Request& req, httplib::Response& res) { impl_->handle(req, res); };
  s.Get(".*", route);
  s.Post(".*", route);
  s.Put(".*", route);
  s.Patch(".*", route);
  s.Delete(".*", route);
  impl_->port = s.bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0) throw std::runtime_error("test server could not bind");
  // listen_after_bind blocks for the server's lifetime, hence the thread. The loop below holds the
  // constructor until the server is running.
  impl_->thread = std::thread([this] { impl_->server->listen_after_bind(); });
  while (!impl_->server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestServer::~TestServer() {
  {
    std::lock_guard lock(impl_->mu);
    // Set under the mutex so that a thread about to wait in pause cannot miss the change. Without
    // it, a long delay or idle wait would hold up the shutdown.
    impl_->stopping = true;
  }
  impl_->stop_cv.notify_all();
  impl_->server->stop();
  // Must finish before impl_ is destroyed, because the server thread and its workers use it.
  if (impl_->thread.joinable()) impl_->thread.join();
}

int TestServer::port() const { return impl_->port; }
std::string TestServer::origin() const { return "https://localhost:" + std::to_string(impl_->port); }

// The handler keeps its own copy of the reply and returns a new copy for each request, so a
// scripted reply does not run out.
void TestServer::set_reply(const std::string& method, const std::string& pattern, Reply reply) {
  set_handler(method, pattern, [reply](const RecordedRequest&) { return reply; });
}

// Can be called while requests are served; a request that already copied the old handler finishes
// with it.
void TestServer::set_handler(const std::string& method, const std::string& pattern, Handler handler) {
  Route route{method, pattern, split_path(pattern), 0, std::move(handler)};
  for (const auto& s : route.segments) route.literals += is_param(s) ? 0 : 1;
  std::lock_guard lock(impl_->mu);
  for (auto& existing : impl_->routes) {
    // Replacement goes by the exact pattern text. "/a/{x}" and "/a/{y}" are separate routes, and
    // the first one registered keeps winning.
    if (existing.method == method && existing.pattern == pattern) {
      existing = std::move(route);
      return;
    }
  }
  impl_->routes.push_back(std::move(route));
}

void TestServer::set_observer(Observer observer) {
  std::lock_guard lock(impl_->mu);
  impl_->observer = std::move(observer);
}

std::vector<RecordedRequest> TestServer::requests() const {
  std::lock_guard lock(impl_->mu);
  // Returns a copy, so the caller can read it while new requests are being logged.
  return impl_->log;
}

std::size_t TestServer::connection_count() const {
  std::lock_guard lock(impl_->mu);
  // Counts distinct client ports that sent a request, so a connection that never sent one is not
  // included.
  return impl_->remote_ports.size();
}

void TestServer::clear_log() {
  std::lock_guard lock(impl_->mu);
  impl_->log.clear();
  // A kept-alive connection opened before the clear is counted again at its next request.
  impl_->remote_ports.clear();
}

}  // namespace tev_test_server
