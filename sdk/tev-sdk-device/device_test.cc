/*
 * Checks the texts that SdkDevice derives from a configuration built directly, without JSON or
 * validation. The helper varies only the OS name and version, the two values that the device
 * rewrites. The tests compare whole strings, so separators, empty slots and byte-exact cuts are
 * all pinned.
 */
#include "sdk/tev-sdk-device/device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tev_sdk_device::device {
namespace {

using client_config::ClientConfig;

// The token stays empty: the device does not read it and the configuration is not validated here.
ClientConfig config(std::string os = "linux", std::string os_version = "6.1.0") {
  ClientConfig c;
  c.auth.programming_language = "Go";
  c.auth.sdk_version = "0.1.0";
  c.auth.integration_name = "My App";
  c.auth.integration_version = "1.0";
  c.auth.request_library_name = "reqlib";
  c.auth.request_library_version = "2.0";
  c.auth.os = std::move(os);
  c.auth.os_version = std::move(os_version);
  c.auth.architecture = "x86_64";
  return c;
}

TEST(SdkDeviceTest, TextsOfHeadersAndRegistration) {
  const SdkDevice device("d1", config());
  // The three bars in a row after the uuid enclose two empty slots.
  EXPECT_EQ(device.tev_user_agent(), "1|SDK|999999999|d1|||reqlib|2.0|linux|6.1.0|x86_64");
  EXPECT_EQ(device.analytics_user_agent(), "Tevora Go SDK/0.1.0 My App/1.0");
  EXPECT_EQ(device.descriptor(), "Tevora SDK/0.1.0");
  EXPECT_EQ(device.client_name(), "Tevora SDK");
  EXPECT_EQ(device.client_id(), "SDK");
  EXPECT_EQ(device.client_version(), "999999999");
  EXPECT_EQ(device.uuid(), "d1");
  EXPECT_EQ(device.model(), "x86_64");
  EXPECT_EQ(device.sdk_version(), "0.1.0");
  EXPECT_EQ(device.programming_language(), "Go");
  EXPECT_EQ(device.integration_name(), "My App");
  EXPECT_EQ(device.integration_version(), "1.0");
  const TevUserAgent& record = device.user_agent_record();
  EXPECT_EQ(record.build_number, 999999999u);
  EXPECT_FALSE(record.build_suffix.has_value());
}

TEST(SdkDeviceTest, UserAgentCarriesTheConfiguredOsTextsUnchanged) {
  // One odd pair of values is read both ways: the user agent repeats it untouched, while the
  // version is over 16 bytes and is cut at its first dot, leaving "22".
  const SdkDevice device("d1", config("Darwin", "22.04.3 LTS (Jammy Jellyfish)"));
  EXPECT_EQ(device.tev_user_agent(), "1|SDK|999999999|d1|||reqlib|2.0|Darwin|22.04.3 LTS (Jammy Jellyfish)|x86_64");
  EXPECT_EQ(device.os_version(), "22");
  EXPECT_EQ(device.os_name().value(), OsName("MacOSX"));
}

TEST(SdkDeviceTest, OsNames) {
  struct Case {
    std::string os;
    std::string name;  // or the error's log form
  };
  // Only the letter case is forgiven. Blanks at either end stay and make the name invalid, and the
  // error shows the text after lower-casing.
  const std::vector<Case> cases = {
      {"darwin", "MacOSX"},
      {"Darwin", "MacOSX"},
      {"LINUX", "Linux"},
      {"linux", "Linux"},
      {"WiNdOwS", "Windows"},
      {"macOS", "The OS name is invalid: macos"},
      {" linux", "The OS name is invalid:  linux"},
      {"linux ", "The OS name is invalid: linux "},
      {"", "The OS name is invalid: "},
      {"\xc3\x89LAN", "The OS name is invalid: \xc3\xa9lan"},
      // Full mapping: capital I with dot above lower-cases to "i" + combining dot.
      {"L\xc4\xb0NUX", "The OS name is invalid: li\xcc\x87nux"},
  };
  for (const Case& c : cases) {
    auto name = SdkDevice("d", config(c.os)).os_name();
    // Success and failure share one column: the name's text or the error's log form.
    EXPECT_EQ(name.has_value() ? name.value().text() : tev_log::to_log_string(name.error()), c.name) << c.os;
  }
}

TEST(SdkDeviceTest, OsVersionCuts) {
  // One byte plus nine two-byte characters makes 19 bytes. Characters start at odd offsets, so a
  // cut at 16 would split one; the expected text has seven of them, 15 bytes.
  std::string a_e9 = "a";
  for (int i = 0; i < 9; ++i) a_e9 += "\xc3\xa9";
  std::string a_e7 = "a";
  for (int i = 0; i < 7; ++i) a_e7 += "\xc3\xa9";
  struct Case {
    std::string in;
    std::string out;
  };
  // The dot must lie within the first 16 bytes to count. At byte 15 it ends the version there; at
  // byte 16 it is ignored, and the plain cut happens to drop it as well. In the last case the
  // four-byte character starts at byte 15, so the cut moves back from 16 to 15.
  const std::vector<Case> cases = {
      {"10.15.7", "10.15.7"},
      {"", ""},
      {"0123456789abcdef", "0123456789abcdef"},  // 16 bytes stay
      {"22.04.3 LTS (Jammy Jellyfish)", "22"},
      {"abcdefghijklmnopqrstu", "abcdefghijklmnop"},
      {"0123456789abcde.1x", "0123456789abcde"},  // "." at 15
      {"0123456789abcdef.1", "0123456789abcdef"},  // "." at 16
      {".0123456789abcdefg", ""},
      {a_e9, a_e7},  // 19 bytes: the cut never splits a character
      {"0123456789abcde\xf0\x9f\x98\x80", "0123456789abcde"},
  };
  for (const Case& c : cases) EXPECT_EQ(SdkDevice("d", config("linux", c.in)).os_version(), c.out) << c.in;
}

}  // namespace
}  // namespace tev_sdk_device::device
