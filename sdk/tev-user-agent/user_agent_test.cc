#include "sdk/tev-user-agent/user_agent.h"

#include <gtest/gtest.h>

namespace tev_user_agent {
namespace {

TevUserAgent sample() {
  TevUserAgent a;
  a.client_id = "SDK";
  a.device_uuid = "d1";
  a.library_name = "reqlib";
  a.library_version = "2.0";
  a.os = "linux";
  a.os_version = "6.1.0";
  a.architecture = "x86_64";
  a.build_number = 999999999;
  return a;
}

TEST(TevUserAgentTest, FieldsInTheirPlacesWithTwoEmptyOnes) {
  EXPECT_EQ(sample().to_string(), "1|SDK|999999999|d1|||reqlib|2.0|linux|6.1.0|x86_64");
  EXPECT_EQ(tev_log::to_log_string(sample()), sample().to_string());
}

TEST(TevUserAgentTest, BuildSuffixFollowsTheNumber) {
  TevUserAgent a = sample();
  a.build_suffix = "beta";
  a.build_number = 7;
  EXPECT_EQ(a.to_string(), "1|SDK|7-beta|d1|||reqlib|2.0|linux|6.1.0|x86_64");
}

TEST(TevUserAgentTest, TextsAreNotEscaped) {
  TevUserAgent a = sample();
  a.library_name = "a|b";
  a.os_version = "22.04.3 LTS (Jammy Jellyfish)";
  a.architecture = "";
  EXPECT_EQ(a.to_string(), "1|SDK|999999999|d1|||a|b|2.0|linux|22.04.3 LTS (Jammy Jellyfish)|");
}

}  // namespace
}  // namespace tev_user_agent
