// A 50,000,000-byte file through the item service over HTTPS on loopback:
// upload_file (encrypt, then POST the raw bytes) and get_file_content (GET,
// integrity check, decrypt), each beside the bare route that moves the same
// encrypted bytes (routes::upload_file, routes::get_file), so the ratio is
// the service's own cost. The server runs in a child process, so that the
// peak resident memory is the client's alone: "peak_x_content" is the growth
// of the peak over the resident size before the content was made, in units
// of the content's size (the content itself counts as 1).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-tls/trust_store.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-native-fetcher/native_fetcher.h"
#include "sdk/tev-sdk-vq-client/routes/file_api.h"
#include "sdk/tev-sdk-vq-client/testing/fake_http_fetcher.h"
#include "testing/test-server/account_store.h"
#include "testing/test-server/codec.h"
#include "testing/test-server/protocol_server.h"

namespace {

using namespace tev_sdk_vq_client;
constexpr std::size_t kContent = 50'000'000;

// /proc/self/status in kB.
std::size_t status_kb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::stoul(line.substr(key.size() + 1));
  return 0;
}
// Starts a new peak from the resident size now; false where the kernel refuses.
bool reset_peak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  out.flush();
  return static_cast<bool>(out);
}

// The server in a child process, forked while this process has one thread.
// It writes its origin, CA and one open session to the pipe and serves until
// its end of the other pipe closes.
struct ChildServer {
  ChildServer() {
    int up[2];
    int down[2];
    if (pipe(up) != 0 || pipe(down) != 0) throw std::runtime_error("pipe");
    pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
      close(up[0]);
      close(down[1]);
      {
        tev_test_server::TestCa ca;
        tev_test_server::ProtocolServer server(ca, tev_test_server::ProtocolOptions{});
        tev_test_server::AccountStore store(server);
        const auto opened = server.open_session();
        const std::string hello = server.origin() + "\n" + tev_test_server::hex_encode(ca.cert_der()) + "\n" +
                                  opened.id + "\n" + tev_test_server::hex_encode(opened.key) + "\n";
        if (write(up[1], hello.data(), hello.size()) != static_cast<ssize_t>(hello.size())) _exit(1);
        char byte;
        while (read(down[0], &byte, 1) > 0) {
        }
      }
      _exit(0);
    }
    close(up[1]);
    close(down[0]);
    to_child = down[1];
    FILE* in = fdopen(up[0], "r");
    std::vector<std::string> lines;
    char* line = nullptr;
    std::size_t cap = 0;
    while (lines.size() < 4 && getline(&line, &cap, in) > 0) {
      std::string text(line);
      text.pop_back();
      lines.push_back(text);
    }
    free(line);
    fclose(in);
    if (lines.size() != 4) throw std::runtime_error("the server did not start");
    origin = lines[0];
    ca_der = *tev_test_server::hex_decode(lines[1]);
    session_id = lines[2];
    session_key = *tev_test_server::hex_decode(lines[3]);
  }
  ~ChildServer() {
    close(to_child);
    waitpid(pid, nullptr, 0);
  }

  pid_t pid = -1;
  int to_child = -1;
  std::string origin;
  std::vector<std::uint8_t> ca_der;
  std::string session_id;
  std::vector<std::uint8_t> session_key;
};

struct Loopback {
  Loopback() {
    tev_tls::TrustOptions trust;
    trust.system_store = false;
    trust.builtin_roots = false;
    trust.extra_roots_der = {server.ca_der};
    tev_sdk_native_fetcher::TransportOptions options;
    options.trust = tev_tls::TrustStore::build(trust);
    fetcher = tev_sdk_native_fetcher::NativeHttpFetcher::create(options).value();
    auto key = tev_crypto_session_key::SessionKey::new_key(
                   tev_crypto_session_key::SessionId::try_from(server.session_id).value(), server.session_key)
                   .value();
    UnauthenticatedSession inner("1|SDK|1|d1|||reqlib|2.0|linux|6.1.0|x86_64", "agent", "sdk agent", fetcher, {});
    auto session = std::make_shared<AuthenticatedSession>(std::move(key), std::move(inner), 1);
    vq = std::make_shared<const AuthenticatedVqClient>(server.origin, std::make_shared<testing::FakeSessionRefresher>(
                                                           std::vector<std::shared_ptr<const AuthenticatedSession>>{session}),
                                                       HeaderMap{}, nullptr);
    items = std::make_unique<tev_sdk_decrypted_item_api::DecryptedItemClient>(vq, nullptr);
  }

  // An uploaded file's attributes, fetched by id (the store serves files no
  // item references by their id alone).
  tev_model_item::DocumentAttributes uploaded() {
    auto a = tev_async::block_on(items->upload_file("f.bin", tev::SecretBytes(kContent)));
    if (!a.has_value()) throw std::runtime_error("upload failed");
    a->signing_key.reset();
    return std::move(a).value();
  }

  ChildServer server;
  std::shared_ptr<tev_sdk_http_fetcher::HttpFetcher> fetcher;
  std::shared_ptr<const AuthenticatedVqClient> vq;
  std::unique_ptr<tev_sdk_decrypted_item_api::DecryptedItemClient> items;
};

Loopback& loopback() {
  static Loopback* loop = new Loopback();  // forked on first use, before any transport thread
  return *loop;
}

void report_peak(benchmark::State& state, std::size_t base_kb, bool measured) {
  if (!measured) return;
  state.counters["peak_x_content"] =
      static_cast<double>(status_kb("VmHWM") - base_kb) * 1024.0 / static_cast<double>(kContent);
}

void upload_file(benchmark::State& state) {
  Loopback& loop = loopback();
  for (auto _ : state) {
    state.PauseTiming();
    const bool measured = reset_peak();
    const std::size_t base = status_kb("VmRSS");
    tev::SecretBytes content(kContent);
    state.ResumeTiming();
    auto r = tev_async::block_on(loop.items->upload_file("f.bin", std::move(content)));
    if (!r.has_value()) state.SkipWithError("upload failed");
    state.PauseTiming();
    report_peak(state, base, measured);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kContent));
}
BENCHMARK(upload_file)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same encrypted length through the bare route: no encryption.
void upload_route(benchmark::State& state) {
  Loopback& loop = loopback();
  const std::vector<std::uint8_t> encrypted(kContent + 16, 7);
  for (auto _ : state) {
    auto r = tev_async::block_on(routes::upload_file(*loop.vq, encrypted));
    if (!r.has_value()) state.SkipWithError("upload failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kContent));
}
BENCHMARK(upload_route)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void get_file_content(benchmark::State& state) {
  Loopback& loop = loopback();
  const tev_model_item::DocumentAttributes file = loop.uploaded();
  const tev_sdk_decrypted_item_api::VaultUuid vault("v1");
  const tev_uuid::Uuid<tev_uuid::Item> item("i1");
  for (auto _ : state) {
    state.PauseTiming();
    const bool measured = reset_peak();
    const std::size_t base = status_kb("VmRSS");
    state.ResumeTiming();
    {
      auto r = tev_async::block_on(loop.items->get_file_content(file, vault, item));
      if (!r.has_value() || r->size() != kContent) state.SkipWithError("download failed");
      state.PauseTiming();
      report_peak(state, base, measured);
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kContent));
}
BENCHMARK(get_file_content)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes through the bare route: no integrity check, no decryption.
void get_file_route(benchmark::State& state) {
  Loopback& loop = loopback();
  const tev_model_item::DocumentAttributes file = loop.uploaded();
  for (auto _ : state) {
    auto r = tev_async::block_on(routes::get_file(*loop.vq, *file.document_id));
    if (!r.has_value() || r->size() != kContent + 16) state.SkipWithError("download failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kContent));
}
BENCHMARK(get_file_route)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
