#include "testing/test-server/test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#define CPPHTTPLIB_OPENSSL_SUPPORT
#include <httplib.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "testing/test-server/connect_proxy.h"
#include "testing/test-server/https_client.h"
#include "testing/test-server/raw_listener.h"

namespace tev_test_server {
namespace {

std::unique_ptr<httplib::SSLClient> client_for(const TestCa& ca, int port) {
  auto client = https_client(ca, port);
  client->set_keep_alive(true);
  return client;
}

TEST(TestServer, AnswersScriptedRepliesAndRecordsRequests) {
  TestCa ca;
  TestServer server(ca);
  server.set_reply("POST", "/api/v1/echo", Reply{201, "created", {{"X-Test", "1"}}});
  auto client = client_for(ca, server.port());
  auto res = client->Post("/api/v1/echo?x=1", "body", "text/plain");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 201);
  EXPECT_EQ(res->body, "created");
  EXPECT_EQ(res->get_header_value("X-Test"), "1");
  auto missing = client->Get("/nothing");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  auto log = server.requests();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].method, "POST");
  EXPECT_EQ(log[0].path, "/api/v1/echo");
  EXPECT_EQ(log[0].query, "x=1");
  EXPECT_EQ(log[0].body, "body");
  EXPECT_EQ(log[0].header("content-type"), "text/plain");
  EXPECT_EQ(server.connection_count(), 1u);  // kept alive
}

// How a raw client's read of a connection stopped.
enum class Ending {
  Open,             // no more bytes for a while; the connection did not end
  Reset,            // ECONNRESET
  EofNoNotify,      // the TCP close without a close_notify
  CloseNotify,      // the close_notify
  Other,
};

const char* name_of(Ending e) {
  switch (e) {
    case Ending::Open: return "open";
    case Ending::Reset: return "reset";
    case Ending::EofNoNotify: return "EOF without close_notify";
    case Ending::CloseNotify: return "close_notify";
    case Ending::Other: return "other";
  }
  return "?";
}

struct Received {
  std::string bytes;
  Ending ending = Ending::Open;
  std::string detail;  // what OpenSSL reported, for failure messages
};

// A TLS client on plain OpenSSL that trusts the CA, so that a test sees
// exactly how the server ends a connection (which HTTP clients blur).
class RawTlsClient {
 public:
  RawTlsClient(const TestCa& ca, int port) : ctx_(SSL_CTX_new(TLS_client_method())) {
    X509_STORE_add_cert(SSL_CTX_get_cert_store(ctx_), ca.cert());
    SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    ssl_ = SSL_new(ctx_);
    SSL_set_fd(ssl_, fd_);
    SSL_set_tlsext_host_name(ssl_, "localhost");
    SSL_set1_host(ssl_, "localhost");
    // The handshake has no time limit of its own (ctest's bounds the test): a
    // sanitizer-built server on a busy machine can take seconds over it.
    connected_ = SSL_connect(ssl_) == 1;
    // A read that gets nothing for this long stops (Ending::Open). No test
    // expects that ending: the limit only ends a test whose server never
    // replies or never ends the connection, so it is far above what a busy
    // machine takes.
    const timeval wait{5, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  }
  ~RawTlsClient() {
    if (ssl_ != nullptr) SSL_free(ssl_);
    if (fd_ >= 0) close(fd_);
    SSL_CTX_free(ctx_);
  }
  RawTlsClient(const RawTlsClient&) = delete;
  RawTlsClient& operator=(const RawTlsClient&) = delete;

  bool connected() const { return connected_; }

  bool get(const std::string& path) {
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: localhost\r\n\r\n";
    return SSL_write(ssl_, request.data(), static_cast<int>(request.size())) == static_cast<int>(request.size());
  }

  // Reads until the connection ends, nothing comes for five seconds, or `done`
  // holds for the bytes so far.
  Received read(const std::function<bool(const std::string&)>& done = {}) {
    Received r;
    char buf[4096];
    while (!done || !done(r.bytes)) {
      ERR_clear_error();
      errno = 0;
      const int n = SSL_read(ssl_, buf, sizeof buf);
      const int error_number = errno;
      if (n > 0) {
        r.bytes.append(buf, static_cast<std::size_t>(n));
        continue;
      }
      const int error = SSL_get_error(ssl_, n);
      const unsigned long queued = ERR_peek_error();
      r.detail = "SSL_get_error " + std::to_string(error) + ", errno " + std::to_string(error_number) + " (" +
                 std::strerror(error_number) + "), " + (queued ? ERR_reason_error_string(queued) : "no error queued");
      if (error == SSL_ERROR_ZERO_RETURN) r.ending = Ending::CloseNotify;
      else if (error == SSL_ERROR_SYSCALL && error_number == ECONNRESET) r.ending = Ending::Reset;
      // OpenSSL 3 reports the EOF as an error of its own; older ones as a bare SSL_ERROR_SYSCALL.
      else if ((error == SSL_ERROR_SSL && ERR_GET_REASON(queued) == SSL_R_UNEXPECTED_EOF_WHILE_READING) ||
               (error == SSL_ERROR_SYSCALL && queued == 0 && error_number == 0))
        r.ending = Ending::EofNoNotify;
      else if (error == SSL_ERROR_WANT_READ && (error_number == EAGAIN || error_number == EWOULDBLOCK))
        r.ending = Ending::Open;
      else r.ending = Ending::Other;
      break;
    }
    return r;
  }

  // Reads one whole reply with a Content-Length.
  Received read_reply() {
    return read([](const std::string& bytes) {
      const auto head_end = bytes.find("\r\n\r\n");
      if (head_end == std::string::npos) return false;
      const auto length = bytes.find("Content-Length: ");
      if (length == std::string::npos || length > head_end) return true;
      return bytes.size() >= head_end + 4 + std::stoul(bytes.substr(length + 16));
    });
  }

 private:
  SSL_CTX* ctx_;
  int fd_ = -1;
  SSL* ssl_ = nullptr;
  bool connected_ = false;
};

// GET /ok on the connection answers "ok" (each test scripts it).
void expect_ok(RawTlsClient& client) {
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(client.get("/ok"));
  const Received reply = client.read_reply();
  EXPECT_EQ(reply.bytes.substr(0, 15), "HTTP/1.1 200 OK") << name_of(reply.ending) << ": " << reply.detail;
  EXPECT_TRUE(reply.bytes.ends_with("\r\n\r\nok")) << reply.bytes;
}

// A fresh connection is still served.
void expect_served(const TestCa& ca, const TestServer& server) {
  RawTlsClient client(ca, server.port());
  expect_ok(client);
}

// The client reads no byte before the connection ends as `seen` says.
void expect_ended(RawTlsClient& client, Ending seen) {
  const Received got = client.read();
  EXPECT_EQ(got.bytes, "");
  EXPECT_EQ(got.ending, seen) << name_of(got.ending) << ": " << got.detail;
}

// Each hangup and what the client sees of it.
struct HangupCase {
  Hangup how;
  Ending seen;
};
constexpr HangupCase kHangups[] = {
    {Hangup::Reset, Ending::Reset},
    {Hangup::Close, Ending::EofNoNotify},
    {Hangup::CloseNotify, Ending::CloseNotify},
};

TEST(TestServer, HangupsEndTheConnectionWithoutAReplyByte) {
  TestCa ca;
  TestServer server(ca);
  server.set_reply("GET", "/ok", Reply{200, "ok"});
  for (const auto& c : kHangups) {
    SCOPED_TRACE(name_of(c.seen));
    server.set_reply("GET", "/hangup", Reply{.status = 200, .body = "never sent", .hangup = c.how});
    server.clear_log();
    RawTlsClient client(ca, server.port());
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.get("/hangup"));
    expect_ended(client, c.seen);
    ASSERT_EQ(server.requests().size(), 1u);  // the handler ran
    expect_served(ca, server);
  }
}

// A kept connection that the server ends once it idled after a whole reply:
// the client reads the reply, then, no sooner than the idle time, the end.
TEST(TestServer, IdleHangupsEndAKeptConnectionAfterItsReply) {
  TestCa ca;
  TestServer server(ca);
  server.set_reply("GET", "/ok", Reply{200, "ok"});
  constexpr std::chrono::milliseconds kIdle{300};
  for (const auto& c : kHangups) {
    SCOPED_TRACE(name_of(c.seen));
    server.set_reply("GET", "/then-idle",
                     Reply{.status = 200, .body = "whole", .hangup_when_idle = c.how, .idle_for = kIdle});
    RawTlsClient client(ca, server.port());
    ASSERT_TRUE(client.connected());
    // Taken before the request goes out: the server's idle wait cannot start
    // sooner, whereas a clock read after the write can come late on a busy
    // machine, when the server has already begun to wait.
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.get("/then-idle"));
    const Received reply = client.read([](const std::string& bytes) { return bytes.ends_with("\r\n0\r\n\r\n"); });
    EXPECT_EQ(reply.bytes.substr(0, 15), "HTTP/1.1 200 OK") << name_of(reply.ending) << ": " << reply.detail;
    EXPECT_NE(reply.bytes.find("\r\n\r\n5\r\nwhole\r\n0\r\n\r\n"), std::string::npos) << reply.bytes;
    expect_ended(client, c.seen);
    EXPECT_GE(std::chrono::steady_clock::now() - sent, kIdle);
    expect_served(ca, server);
  }
}

TEST(TestServer, TruncatedBodyIsCutShort) {
  TestCa ca;
  TestServer server(ca);
  Reply cut{200, std::string(1000, 'x')};
  cut.truncate_after = 10;
  server.set_reply("GET", "/cut", cut);
  auto client = client_for(ca, server.port());
  auto res = client->Get("/cut");
  EXPECT_FALSE(res && res->body.size() == 1000);
}

TEST(RawTlsListener, RecordsTheAlpnOffer) {
  TestCa ca;
  KeyAndCert identity = ca.issue_server({"localhost"});
  RawTlsListener listener(RawTlsListener::Mode::Respond, &identity);
  auto client = client_for(ca, listener.port());
  auto res = client->Get("/");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->body, "ok");
  ASSERT_EQ(listener.alpn_offers().size(), 1u);
  EXPECT_TRUE(listener.alpn_offers()[0].empty());  // this client offers no ALPN
}

TEST(ConnectProxy, TunnelsToLoopbackAndRecordsTargets) {
  TestCa ca;
  TestServer server(ca);
  server.set_reply("GET", "/via-proxy", Reply{200, "tunnelled"});
  ConnectProxy proxy;
  auto client = client_for(ca, server.port());
  client->set_proxy("127.0.0.1", proxy.port());
  auto res = client->Get("/via-proxy");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->body, "tunnelled");
  ASSERT_EQ(proxy.connect_targets().size(), 1u);
  EXPECT_EQ(proxy.connect_targets()[0], "localhost:" + std::to_string(server.port()));
}

}  // namespace
}  // namespace tev_test_server
