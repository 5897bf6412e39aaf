// SdkDevice: the description of the device a client runs on, made once per
// client from the client configuration and the token's device uuid. Its texts
// fill the client headers and the device-registration record.
//
//   SdkDevice device(credentials.device_uuid, config);
//   device.tev_user_agent();        // "1|SDK|999999999|<uuid>|||<lib>|<ver>|<os>|<os version>|<arch>"
//   device.analytics_user_agent();  // "Tevora <language> SDK/<sdk> <integration>/<version>"
//   TEV_ASSIGN_OR_RETURN(OsName os, device.os_name());   // "Linux", or the OS-name error
//
// Immutable once made; may be read from any thread.
#ifndef TEV_SDK_TEV_SDK_DEVICE_DEVICE_H_
#define TEV_SDK_TEV_SDK_DEVICE_DEVICE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-device/client_config.h"
#include "sdk/tev-user-agent/user_agent.h"

namespace tev_sdk_device::device {

// An operating-system name: "MacOSX", "Linux" or "Windows" when sent; the
// OS-name error holds a rejected (lower-cased) one.
class OsName {
 public:
  explicit OsName(std::string name) : name_(std::move(name)) {}
  const std::string& text() const { return name_; }
  friend bool operator==(const OsName&, const OsName&) = default;

 private:
  std::string name_;
};
// The name unchanged.
inline tev_log::FmtResult log_format(tev_log::Formatter& f, const OsName& os) { return f.write_str(os.text()); }

// The configured operating system is none of darwin, linux, windows.
struct OsNameError {
  OsName name;  // the lower-cased configured text
  friend bool operator==(const OsNameError&, const OsNameError&) = default;
};
// "The OS name is invalid: <lower-cased name>".
tev_log::FmtResult log_format(tev_log::Formatter& f, const OsNameError& e);

// The stored user-agent record; tev_user_agent::TevUserAgent renders a view of it.
struct TevUserAgent {
  std::string client_id;
  std::string device_uuid;
  std::string library_name;
  std::string library_version;
  std::string os;          // as configured
  std::string os_version;  // as configured, not shortened
  std::string architecture;
  std::optional<std::string> build_suffix;
  std::uint32_t build_number = 0;

  tev_user_agent::TevUserAgent view() const;
  friend bool operator==(const TevUserAgent&, const TevUserAgent&) = default;
};

inline constexpr std::string_view kClientName = "Tevora SDK";
inline constexpr std::string_view kClientId = "SDK";
inline constexpr std::uint32_t kBuildNumber = 999999999;
inline constexpr std::size_t kMaxOsVersionBytes = 16;

class SdkDevice {
 public:
  // Copies what it needs of the configuration; the token stays out.
  SdkDevice(std::string_view device_uuid, const client_config::ClientConfig& config);

  const std::string& sdk_version() const { return sdk_version_; }
  const std::string& programming_language() const { return programming_language_; }
  const std::string& integration_name() const { return integration_name_; }
  const std::string& integration_version() const { return integration_version_; }
  const TevUserAgent& user_agent_record() const { return user_agent_; }

  // "Tevora SDK".
  std::string client_name() const { return std::string(kClientName); }
  // "SDK".
  std::string client_id() const { return user_agent_.client_id; }
  // The build number in decimal, "999999999".
  std::string client_version() const { return std::to_string(user_agent_.build_number); }
  std::string uuid() const { return user_agent_.device_uuid; }
  // The architecture.
  std::string model() const { return user_agent_.architecture; }
  // The configured os, fully lower-cased (no trimming): darwin gives "MacOSX",
  // linux "Linux", windows "Windows"; anything else the OS-name error.
  [[nodiscard]] tev::Result<OsName, OsNameError> os_name() const;
  // The configured os version, cut for device registration: unchanged up to
  // 16 bytes; else the part before a "." at byte 0..15; else the longest
  // beginning of at most 16 bytes that ends on a character boundary.
  std::string os_version() const;
  // "Tevora SDK/<sdk version>".
  std::string descriptor() const;
  // "Tevora <language> SDK/<sdk version> <integration name>/<integration version>".
  std::string analytics_user_agent() const;
  // The user-agent record's text.
  std::string tev_user_agent() const { return user_agent_.view().to_string(); }

 private:
  std::string sdk_version_;
  std::string programming_language_;
  std::string integration_name_;
  std::string integration_version_;
  TevUserAgent user_agent_;
};

}  // namespace tev_sdk_device::device

#endif  // TEV_SDK_TEV_SDK_DEVICE_DEVICE_H_
