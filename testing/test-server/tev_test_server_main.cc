// tev-test-server: the protocol test server as a program, for hosts, the demo
// and scripts.
//
//   tev-test-server [--state-dir DIR] [--no-throttle-secret]
//                   [--device-status S[,S...]] [--require-throttle-token]
//                   [--idle-timeout SECONDS] [--fixture NAME]...
//
// --idle-timeout: a kept-alive connection without a request for this long is
// closed by the server (default 30).
// Fixtures: "signin" (always present), "accounts" (the account store's
// vault, item, file, keyset, group, account and share routes) and "demo" (the
// demo account in that store: store_demo.h), "bulk" (ten vaults of 120
// items in that store), "files" (the demo account and the items only the
// file tests use) and "large" (one vault of 5,000 items).
// Prints one JSON line {"origin","caFile","serviceAccountToken","userUuid",
// "requestLog"} on standard output, with "demo" or "bulk" also "vaults" {title: id} and
// "items" {"<vault>/<item>": id}, then serves until standard input closes
// or SIGTERM/SIGINT arrives. A device status "absent" leaves the status out of
// that lookup reply. Besides the protocol routes it serves, unlogged:
//   GET  /test/requests          the request log as one JSON array
//   POST /test/requests/clear    empties it
//   GET  /test/counters          {"lookups","deviceRegistrations","deviceReauthorizations","completedSignIns"}
//   POST /test/sessions/expire   {"mode":"once"|"until-sign-in"}: expires every session
//   POST /test/script            a SignInScript in its JSON form (script_names.h); {} resets it
//   /test/store/...              the account store's calls, shares, faults and the item save's
//                                scripted refusals (store_test_routes.h)
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "testing/test-server/account_store.h"
#include "testing/test-server/fixtures.h"
#include "testing/test-server/protocol_server.h"
#include "testing/test-server/request_log.h"
#include "testing/test-server/script_names.h"
#include "testing/test-server/store_test_routes.h"

namespace tev_test_server {
namespace {

struct Arguments {
  std::string state_dir;
  ProtocolOptions options;
  std::vector<std::string> fixtures;
};

[[noreturn]] void usage(const std::string& problem) {
  std::cerr << "tev-test-server: " << problem
            << "\nusage: tev-test-server [--state-dir DIR] [--no-throttle-secret] [--device-status S[,S...]]"
               " [--require-throttle-token] [--idle-timeout SECONDS] [--fixture NAME]...\n";
  std::exit(2);
}

std::vector<DeviceStatus> parse_statuses(const std::string& text) {
  std::vector<DeviceStatus> out;
  std::size_t start = 0;
  while (true) {
    const auto comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    out.push_back(item == "absent" ? DeviceStatus{} : DeviceStatus{item});
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

Arguments parse(int argc, char** argv) {
  Arguments a;
  a.options.log_rejections_to_stderr = true;
  a.options.server.unrecorded_path_prefix = "/test/";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--state-dir") {
      a.state_dir = value();
    } else if (arg == "--no-throttle-secret") {
      a.options.account.throttle_secret = false;
    } else if (arg == "--device-status") {
      a.options.device_statuses = parse_statuses(value());
    } else if (arg == "--require-throttle-token") {
      a.options.require_throttle_token = true;
    } else if (arg == "--idle-timeout") {
      const std::string text = value();
      char* end = nullptr;
      const long seconds = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0' || seconds < 1 || seconds > 3600) usage("--idle-timeout needs 1 to 3600 seconds");
      a.options.server.idle_timeout = std::chrono::seconds(seconds);
    } else if (arg == "--fixture") {
      a.fixtures.push_back(value());
    } else {
      usage("unknown option " + arg);
    }
  }
  if (a.state_dir.empty()) {
    char dir[] = "/tmp/tev-test-server-XXXXXX";
    if (mkdtemp(dir) == nullptr) usage("cannot make a state directory");
    a.state_dir = dir;
  }
  return a;
}

void install_test_routes(ProtocolServer& server, RequestLog& log) {
  TestServer& http = server.http();
  auto json = [](std::string body) { return Reply{200, std::move(body), {{"Content-Type", "application/json"}}}; };
  http.set_handler("GET", "/test/requests", [&log, json](const RecordedRequest&) { return json(log.json_array()); });
  http.set_handler("POST", "/test/requests/clear", [&log, &http, json](const RecordedRequest&) {
    log.clear();
    http.clear_log();
    return json(R"({"success":1})");
  });
  http.set_handler("GET", "/test/counters", [&server, json](const RecordedRequest&) {
    const SignInCounters c = server.counters();
    return json(nlohmann::ordered_json{{"lookups", c.lookups},
                                       {"deviceRegistrations", c.device_registrations},
                                       {"deviceReauthorizations", c.device_reauthorizations},
                                       {"completedSignIns", c.completed_sign_ins}}
                    .dump());
  });
  http.set_handler("POST", "/test/sessions/expire", [&server, json](const RecordedRequest& r) {
    const auto body = nlohmann::json::parse(r.body, nullptr, false);
    const std::string mode = body.is_object() && body.contains("mode") && body["mode"].is_string()
                                 ? body["mode"].get<std::string>()
                                 : "";
    if (mode != "once" && mode != "until-sign-in")
      return Reply{400, R"({"reason":"mode must be once or until-sign-in"})", {{"Content-Type", "application/json"}}};
    server.expire_all_sessions(mode == "once" ? SessionTable::Expiry::Once : SessionTable::Expiry::UntilSignIn);
    return json(R"({"success":1})");
  });
  http.set_handler("POST", "/test/script", [&server, json](const RecordedRequest& r) {
    const auto script = parse_sign_in_script(r.body);
    if (!script) return Reply{400, R"({"reason":"unknown script"})", {{"Content-Type", "application/json"}}};
    server.set_script(*script);
    return json(R"({"success":1})");
  });
}

// Blocks until standard input reaches its end or a termination signal arrives.
void serve_until_done(int signal_fd) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signal_fd, POLLIN, 0}};
  char buf[256];
  while (true) {
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents & POLLIN) return;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
      if (n <= 0) return;
    }
  }
}

int run(int argc, char** argv) {
  // Block the termination signals before any thread starts, so that only the
  // signal descriptor below sees them.
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGTERM);
  sigaddset(&mask, SIGINT);
  sigaddset(&mask, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &mask, nullptr);
  signal(SIGPIPE, SIG_IGN);
  const int signal_fd = signalfd(-1, &mask, SFD_CLOEXEC);
  if (signal_fd < 0) usage("signalfd failed");

  Arguments args = parse(argc, argv);
  const std::string log_file = args.state_dir + "/requests.jsonl";
  RequestLog log(log_file);  // outlives the server, whose routes use it
  TestCa ca;
  ProtocolServer server(ca, args.options);
  install_echo(server);
  InstalledFixtures fixtures;  // never destroyed: the program leaves by _Exit
  for (const auto& name : args.fixtures)
    if (!fixtures.apply(name, server)) usage("unknown fixture " + name);

  const std::string ca_file = args.state_dir + "/ca.pem";
  std::ofstream(ca_file) << ca.cert_pem();
  server.http().set_observer([&log](const RecordedRequest& r) { log.append(r); });
  install_test_routes(server, log);
  if (AccountStore* store = fixtures.account_store()) install_store_log_routes(server.http(), *store);

  nlohmann::ordered_json start;
  start["origin"] = server.origin();
  start["caFile"] = ca_file;
  start["serviceAccountToken"] = server.service_account_token();
  start["userUuid"] = server.account().user_uuid;
  start["requestLog"] = log_file;
  for (const auto& [name, json] : fixtures.start_line_members()) start[name] = nlohmann::ordered_json::parse(json);
  std::cout << start.dump() << std::endl;

  serve_until_done(signal_fd);
  // The log is flushed after every entry. Leave without waiting for
  // kept-alive connections to time out.
  std::cout.flush();
  std::_Exit(0);
}

}  // namespace
}  // namespace tev_test_server

int main(int argc, char** argv) { return tev_test_server::run(argc, argv); }
