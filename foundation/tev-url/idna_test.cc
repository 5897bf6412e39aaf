// Domain to ASCII against the URL Standard's UTS #46 test data
// (testdata/IdnaTestV2.json): ICU's IDNA with the Standard's options.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "foundation/tev-url/host.h"
#include "foundation/tev-url/testing_data.h"

namespace tev_url {
namespace {

TEST(IdnaTestV2, DomainToAsciiGivesTheExpectedHostOrFails) {
  const nlohmann::json cases = testing_data::load_test_data("IdnaTestV2.json");
  ASSERT_TRUE(cases.is_array());
  int total = 0;
  for (const auto& c : cases) {
    if (!c.is_object()) continue;
    const std::string input = c.at("input").get<std::string>();
    // The URL parser never hands an empty domain to domain to ASCII (an empty
    // host fails before); the case's "" is plain UTS #46 output.
    if (input.empty()) continue;
    ++total;
    auto ascii = internal::domain_to_ascii(input);
    if (c.at("output").is_null()) {
      EXPECT_FALSE(ascii.has_value()) << c.dump() << " gave " << *ascii;
    } else {
      ASSERT_TRUE(ascii.has_value()) << c.dump() << ": " << message(ascii.error());
      EXPECT_EQ(*ascii, c.at("output").get<std::string>()) << c.dump();
    }
  }
  EXPECT_EQ(total, 2031);
}

}  // namespace
}  // namespace tev_url
