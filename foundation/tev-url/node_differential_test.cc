// Differential test against Node's URL: the same inputs (the shared test data
// and generated variations of it) must give the same href and components, or
// fail in both. Skipped when no node binary is found.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/tev-url/percent_encoding.h"
#include "foundation/tev-url/testing_data.h"
#include "foundation/tev-url/url.h"

namespace tev_url {
namespace {

namespace fs = std::filesystem;

// The node binary: $TEV_NODE, else the first "node" on PATH; empty when none.
std::string find_node() {
  if (const char* env = std::getenv("TEV_NODE"); env && *env) return env;
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    fs::path candidate = fs::path(dir) / "node";
    if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// Reads [[input, base-or-null], …] and writes one result per case: the URL's
// components, or {"failure": true}.
constexpr const char* kNodeScript = R"JS(
const fs = require('fs');
const cases = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const out = cases.map(([input, base]) => {
  try {
    const u = base === null ? new URL(input) : new URL(input, base);
    return { href: u.href, protocol: u.protocol, username: u.username, password: u.password,
             host: u.host, hostname: u.hostname, port: u.port, pathname: u.pathname,
             search: u.search, hash: u.hash, origin: u.origin };
  } catch (e) {
    return { failure: true };
  }
});
fs.writeFileSync(process.argv[3], JSON.stringify(out));
)JS";

nlohmann::json ours(const std::string& input, const nlohmann::json& base_text) {
  std::optional<tev::Result<Url, ParseError>> base;
  if (!base_text.is_null()) {
    base.emplace(Url::parse(base_text.get<std::string>()));
    if (!base->has_value()) return {{"failure", true}};
  }
  auto url = Url::parse(input, base ? &base->value() : nullptr);
  if (!url) return {{"failure", true}};
  return {{"href", url->as_str()},          {"protocol", url->protocol()},
          {"username", url->username()},    {"password", url->password()},
          {"host", url->host_with_port()},  {"hostname", url->hostname()},
          {"port", url->port_text()},       {"pathname", url->pathname()},
          {"search", url->search()},        {"hash", url->hash()},
          {"origin", url->origin().ascii_serialization()}};
}

// Generated variations: every combination of a few parts of each kind, and
// deterministic mutations (insertions, deletions, replacements of
// URL-significant characters) of the test data inputs.
std::vector<nlohmann::json> variations(const std::vector<std::string>& seeds) {
  std::vector<nlohmann::json> cases;
  const char* schemes[] = {"https://", "http://", "HTTPS://", "wss://", "ftp://", "file://", "sc://",
                           "mailto:", "https:", "web+demo:/"};
  const char* hosts[] = {"example.com", "EXAMPLE.com.", "xn--nxasmq6b.com", "b\303\274cher.de",
                         "0x7f.1", "127.0.0.1", "[::1]", "[1:0:0:0:0:0:0:8]", "1.2.3.4.5",
                         "%65xample.com", "user:pa%20ss@host", "", "a..b", "\xE2\x91\xA0.com",
                         "faß.de", "0300.0250.0.1"};
  const char* ports[] = {"", ":443", ":80", ":8080", ":65535", ":65536", ":"};
  const char* paths[] = {"", "/", "/a/./b/../c", "/%2e%2E/x", "/a b", "\\x\\y", "/C|/d", "/\xF0\x9F\x94\x91"};
  const char* tails[] = {"", "?q=1&r=a+b", "?'x'#f g", "#frag", "?#"};
  for (const char* s : schemes)
    for (const char* h : hosts)
      for (const char* p : ports)
        for (const char* path : paths)
          for (const char* t : tails) {
            cases.push_back({std::string(s) + h + p + path + t, nullptr});
          }
  // Relative references against bases of every kind.
  const char* bases[] = {"https://h.example/d/f?q#x", "file:///C:/dir/file", "file://srv/share/f",
                         "sc://host/a/b", "sc:/a/b", "mailto:x@y", "http://[::1]:8080/a/b/c"};
  const char* references[] = {"", "..", "../x", "/x", "//y/z", "///y", "?q", "#f", "C|/x", "/C:",
                              "\\\\srv\\s", "x:y", ":", "./a/../b", "%2e%2E/c", "..\\..\\", "http:x",
                              "https:", "file:..", "?\xC3\xA9#\xC3\xA9", "a b/ c"};
  for (const char* b : bases)
    for (const char* r : references) cases.push_back({r, b});
  std::mt19937 rng(20261221);
  const std::string alphabet = "/\\:@?#[]%.0aZ \t-+~|^\xC3\xA9";
  for (const std::string& seed : seeds) {
    for (int k = 0; k < 16; ++k) {
      std::string s = seed;
      const int edits = 1 + static_cast<int>(rng() % 3);
      for (int e = 0; e < edits; ++e) {
        const std::size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
        const char ch = alphabet[rng() % alphabet.size()];
        switch (rng() % 3) {
          case 0: s.insert(pos, 1, ch); break;
          case 1: if (pos < s.size()) s.erase(pos, 1); break;
          default: if (pos < s.size()) s[pos] = ch; break;
        }
      }
      // Keep the case valid UTF-8: a byte edit may have split a sequence.
      cases.push_back({internal::utf8_lossy(s),
                       (k % 2) ? nlohmann::json("https://h.example/d/f?q#x") : nlohmann::json(nullptr)});
    }
  }
  return cases;
}

// True when a result's hierarchical path still holds a ".." segment, which
// the URL Standard's path parsing always consumes.
bool node_kept_double_dot_segment(const nlohmann::json& result) {
  if (!result.contains("pathname")) return false;
  const std::string path = result["pathname"].get<std::string>() + "/";
  return path[0] == '/' && path.find("/../") != std::string::npos;
}

// True for a reference without a scheme that does not start with "#" but
// holds one, against a base with an opaque path ("?q#f" on "mailto:x"): Node
// 20 resolves it, the URL Standard fails it (only a reference that starts
// with "#" resolves against such a base), and so does this parser.
bool node_resolves_against_opaque_base(const std::string& input, const nlohmann::json& base_text) {
  if (base_text.is_null() || input.find('#') == std::string::npos) return false;
  auto base = Url::parse(base_text.get<std::string>());
  if (!base || !base->has_opaque_path()) return false;
  auto url = Url::parse(input, &*base);
  return !url && url.error() == ParseError::RelativeUrlWithCannotBeABaseBase;
}

// True when Node's result is this parser's without the final "/" of a
// non-special URL's path: Node 20 turns "sc://h/a/.." into "sc://h", where a
// final ".." segment leaves an empty segment behind ("sc://h/"), as it does
// for special URLs in both.
bool node_dropped_final_empty_segment(const nlohmann::json& mine, const nlohmann::json& theirs) {
  if (!mine.contains("pathname") || !theirs.contains("pathname")) return false;
  const std::string protocol = mine["protocol"].get<std::string>();
  if (is_special_scheme(protocol.substr(0, protocol.size() - 1))) return false;
  const std::string path = mine["pathname"].get<std::string>();
  if (path.empty() || path.back() != '/' || theirs["pathname"] != path.substr(0, path.size() - 1)) return false;
  std::string href = theirs["href"].get<std::string>();
  const std::size_t path_end =
      href.size() - theirs["search"].get<std::string>().size() - theirs["hash"].get<std::string>().size() -
      ((mine["hash"] == "" && href.back() == '#') ? 1 : 0);
  href.insert(path_end, "/");
  nlohmann::json corrected = theirs;
  corrected["pathname"] = path;
  corrected["href"] = href;
  return corrected == mine;
}

class NodeDifferential : public ::testing::Test {
 protected:
  void SetUp() override {
    node_ = find_node();
    if (node_.empty()) GTEST_SKIP() << "node not found; differential test skipped";
    dir_ = fs::temp_directory_path() / ("tev_url_node_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  // Runs node over the cases; its results, or null when node did not run.
  nlohmann::json run_node(const nlohmann::json& cases) {
    const fs::path script = dir_ / "urls.js", in = dir_ / "in.json", out = dir_ / "out.json";
    std::ofstream(script) << kNodeScript;
    std::ofstream(in) << cases.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string command = "'" + node_ + "' '" + script.string() + "' '" + in.string() + "' '" +
                                out.string() + "' 2>&1";
    if (std::system(command.c_str()) != 0) return nullptr;
    std::ifstream result(out);
    std::stringstream text;
    text << result.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
  }

  // Compares every case; returns the number compared.
  std::size_t compare(const nlohmann::json& cases) {
    nlohmann::json theirs = run_node(cases);
    EXPECT_TRUE(theirs.is_array() && theirs.size() == cases.size()) << "node did not answer";
    if (!theirs.is_array() || theirs.size() != cases.size()) return 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const std::string input = cases[i][0].get<std::string>();
      const nlohmann::json mine = ours(input, cases[i][1]);
      if (node_kept_double_dot_segment(theirs[i])) {
        // Node 20 keeps "/.b/.." unresolved; a ".." segment never survives
        // parsing, so only this parser's side is checked.
        EXPECT_FALSE(node_kept_double_dot_segment(mine)) << "input " << cases[i][0].dump();
        continue;
      }
      if (node_resolves_against_opaque_base(input, cases[i][1])) continue;
      if (node_dropped_final_empty_segment(mine, theirs[i])) continue;
      EXPECT_EQ(mine, theirs[i]) << "input " << cases[i][0].dump() << " base " << cases[i][1].dump();
    }
    return cases.size();
  }

  std::string node_;
  fs::path dir_;
};

TEST_F(NodeDifferential, TestDataInputsAgreeWithNode) {
  const nlohmann::json data = testing_data::load_url_test_data();
  ASSERT_TRUE(data.is_array());
  nlohmann::json cases = nlohmann::json::array();
  for (const auto& c : data) {
    if (c.is_object()) cases.push_back({c.at("input"), c.at("base")});
  }
  EXPECT_EQ(compare(cases), 601u);
}

TEST_F(NodeDifferential, GeneratedVariationsAgreeWithNode) {
  const nlohmann::json data = testing_data::load_url_test_data();
  ASSERT_TRUE(data.is_array());
  std::vector<std::string> seeds;
  for (const auto& c : data) {
    if (c.is_object()) seeds.push_back(c.at("input").get<std::string>());
  }
  nlohmann::json cases = nlohmann::json::array();
  for (auto& c : variations(seeds)) cases.push_back(std::move(c));
  EXPECT_GT(compare(cases), 20000u);
}

}  // namespace
}  // namespace tev_url
