/*
 * Holds the device texts taken from the client configuration and derives the forms that are sent.
 * The constructor copies the strings once, and the methods compute from those copies. The
 * user-agent record keeps the OS name and version as configured; os_name() and os_version()
 * normalise or shorten them on each call without changing the record.
 */
#include "sdk/tev-sdk-device/device.h"

#include "foundation/tev-locale-util/lower_case.h"

namespace tev_sdk_device::device {
namespace {

// UTF-8 continuation bytes have the top bits 10: 0xA9 matches, while the lead byte 0xC3 and ASCII
// do not.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

tev_log::FmtResult log_format(tev_log::Formatter& f, const OsNameError& e) {
  return f.write_str("The OS name is invalid: ") && log_format(f, e.name);
}

tev_user_agent::TevUserAgent TevUserAgent::view() const {
  tev_user_agent::TevUserAgent v;
  v.client_id = client_id;
  v.device_uuid = device_uuid;
  v.library_name = library_name;
  v.library_version = library_version;
  v.os = os;
  v.os_version = os_version;
  v.architecture = architecture;
  // The suffix is a view into this record, so the record must outlive the result.
  if (build_suffix.has_value()) v.build_suffix = std::string_view(*build_suffix);
  v.build_number = build_number;
  return v;
}

SdkDevice::SdkDevice(std::string_view device_uuid, const client_config::ClientConfig& config)
    : sdk_version_(config.auth.sdk_version),
      programming_language_(config.auth.programming_language),
      integration_name_(config.auth.integration_name),
      integration_version_(config.auth.integration_version),
      user_agent_{std::string(kClientId),
                  std::string(device_uuid),
                  config.auth.request_library_name,
                  config.auth.request_library_version,
                  config.auth.os,
                  config.auth.os_version,
                  config.auth.architecture,
                  std::nullopt,
                  kBuildNumber} {}

tev::Result<OsName, OsNameError> SdkDevice::os_name() const {
  std::string lower = tev_locale_util::full_lower_case(user_agent_.os);
  if (lower == "darwin") return OsName("MacOSX");
  if (lower == "linux") return OsName("Linux");
  if (lower == "windows") return OsName("Windows");
  return tev::Err(OsNameError{OsName(std::move(lower))});
}

std::string SdkDevice::os_version() const {
  const std::string& v = user_agent_.os_version;
  if (v.size() <= kMaxOsVersionBytes) return v;
  const std::size_t dot = v.find('.');
  // A dot at byte 0 counts too and gives an empty version.
  if (dot != std::string::npos && dot < kMaxOsVersionBytes) return v.substr(0, dot);
  // v[cut] is the first byte dropped; it exists because the text is longer than the limit.
  // Stepping back while it is a continuation byte keeps characters whole: for "a" plus nine "é",
  // byte 16 is inside a character, so 15 bytes stay.
  std::size_t cut = kMaxOsVersionBytes;
  while (cut > 0 && is_continuation(v[cut])) --cut;
  return v.substr(0, cut);
}

std::string SdkDevice::descriptor() const { return "Tevora SDK/" + sdk_version_; }

std::string SdkDevice::analytics_user_agent() const {
  return "Tevora " + programming_language_ + " SDK/" + sdk_version_ + " " + integration_name_ + "/" +
         integration_version_;
}

}  // namespace tev_sdk_device::device
