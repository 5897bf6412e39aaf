// Every case of the URL Standard's shared test data (testdata/urltestdata.json).
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "foundation/tev-url/testing_data.h"
#include "foundation/tev-url/url.h"

namespace tev_url {
namespace {

// The differences between a parse and a case's expectations, empty when none.
std::string check_case(const nlohmann::json& c) {
  const std::string input = c.at("input").get<std::string>();
  std::optional<tev::Result<Url, ParseError>> base;
  if (!c.at("base").is_null()) base.emplace(Url::parse(c.at("base").get<std::string>()));
  const bool expect_failure = c.value("failure", false);
  if (base && !base->has_value()) {
    return expect_failure ? "" : "base failed: " + std::string(message(base->error()));
  }
  auto url = Url::parse(input, base ? &base->value() : nullptr);
  if (expect_failure) {
    return url ? "parsed as " + std::string(url->as_str()) + ", expected failure" : "";
  }
  if (!url) return "failed with \"" + std::string(message(url.error())) + "\"";
  std::string diff;
  auto expect = [&](const char* key, const std::string& actual) {
    if (!c.contains(key)) return;
    const std::string wanted = c.at(key).get<std::string>();
    if (wanted != actual) diff += std::string(key) + ": got \"" + actual + "\" want \"" + wanted + "\"; ";
  };
  expect("href", std::string(url->as_str()));
  expect("protocol", url->protocol());
  expect("username", std::string(url->username()));
  expect("password", std::string(url->password()));
  expect("host", url->host_with_port());
  expect("hostname", std::string(url->hostname()));
  expect("port", url->port_text());
  expect("pathname", std::string(url->pathname()));
  expect("search", url->search());
  expect("hash", url->hash());
  expect("origin", url->origin().ascii_serialization());
  // The serialisation parses back to itself.
  auto again = Url::parse(url->as_str());
  if (!again || again->as_str() != url->as_str()) diff += "href does not parse back to itself; ";
  return diff;
}

TEST(WptUrlTestData, EveryCaseGivesTheExpectedComponentsOrFails) {
  const nlohmann::json cases = testing_data::load_url_test_data();
  ASSERT_TRUE(cases.is_array());
  int total = 0, passed = 0;
  for (const auto& c : cases) {
    if (!c.is_object()) continue;
    ++total;
    const std::string diff = check_case(c);
    if (diff.empty()) {
      ++passed;
    } else {
      ADD_FAILURE() << "input " << c.at("input").dump() << " base " << c.at("base").dump() << ": " << diff;
    }
  }
  EXPECT_EQ(total, 601);
  std::cout << "urltestdata.json: " << passed << " of " << total << " cases pass\n";
}

}  // namespace
}  // namespace tev_url
