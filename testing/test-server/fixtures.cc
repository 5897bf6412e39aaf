#include "testing/test-server/fixtures.h"

namespace tev_test_server {
namespace {

struct Fixture {
  const char* name;
  void (*apply)(ProtocolServer&);
};

// The sign-in routes come with every protocol server; the echo with every program.
void apply_signin(ProtocolServer&) {}

constexpr Fixture kFixtures[] = {
    {"signin", apply_signin},
};

}  // namespace

void install_echo(ProtocolServer& server) {
  for (const char* method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) server.add_echo_route(method, "/api/v1/echo");
}

bool apply_fixture(const std::string& name, ProtocolServer& server) {
  for (const auto& f : kFixtures) {
    if (name == f.name) {
      f.apply(server);
      return true;
    }
  }
  return false;
}

std::vector<std::string> fixture_names() {
  std::vector<std::string> names;
  for (const auto& f : kFixtures) names.emplace_back(f.name);
  return names;
}

}  // namespace tev_test_server
