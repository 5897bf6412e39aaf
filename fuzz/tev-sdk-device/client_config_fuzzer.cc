// Reads arbitrary bytes as a client configuration. Findings: a crash, a
// sanitizer report, or a broken invariant of the reader:
// - a configuration that reads is well-formed JSON, and reading its parsed
//   value agrees with reading the text;
// - validation never fails without a message, and a configuration that reads
//   always yields a device whose user agent holds its ten fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-json/json_record.h"
#include "sdk/tev-sdk-device/client_config.h"
#include "sdk/tev-sdk-device/device.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tev_sdk_device::client_config::ClientConfig;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read = ClientConfig::deserialize(text);
  auto value = tev_json::parse(text);
  if (read.has_value()) {
    if (!value.has_value() && value.error().code() != tev_json::ErrorCode::RecursionLimitExceeded) std::abort();
    auto checked = read.value().validate();
    if (!checked.has_value() && checked.error().messages().empty()) std::abort();
    const tev_sdk_device::device::SdkDevice device("uuid", read.value());
    if (device.tev_user_agent().rfind("1|SDK|999999999|uuid|||", 0) != 0) std::abort();
    if (device.os_version().size() > 16) std::abort();
    (void)device.os_name();
  }
  if (value.has_value()) {
    auto from_value = tev_json::from_value<ClientConfig>(value.value());
    if (from_value.has_value() != read.has_value()) std::abort();
    if (read.has_value() && !(from_value.value() == read.value())) std::abort();
  }
  return 0;
}
