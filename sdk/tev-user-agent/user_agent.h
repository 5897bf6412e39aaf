// TevUserAgent: the product user agent, the value of "TEV-User-Agent".
//
//   1|<client id>|<build>|<device uuid>|||<library name>|<library version>|<os>|<os version>|<architecture>
//
// The build is the build number in decimal, then "-" and the suffix when there
// is one. The two fields after the device uuid are always empty. Nothing is
// escaped: a "|" inside a text goes into the header unchanged (the transport
// refuses control characters before sending).
#ifndef TEV_SDK_TEV_USER_AGENT_USER_AGENT_H_
#define TEV_SDK_TEV_USER_AGENT_USER_AGENT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/tev-log/loggable.h"

namespace tev_user_agent {

// Borrows its texts from the record it is made from.
struct TevUserAgent {
  std::string_view client_id;
  std::string_view device_uuid;
  std::string_view library_name;
  std::string_view library_version;
  std::string_view os;
  std::string_view os_version;
  std::string_view architecture;
  std::optional<std::string_view> build_suffix;
  std::uint32_t build_number = 0;

  // The header text.
  std::string to_string() const;
};

// The header text.
tev_log::FmtResult log_format(tev_log::Formatter& f, const TevUserAgent& agent);

}  // namespace tev_user_agent

#endif  // TEV_SDK_TEV_USER_AGENT_USER_AGENT_H_
