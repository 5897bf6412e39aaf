// Protocol constants and contact details, in one place for the library and
// the test server.
#ifndef TEV_FOUNDATION_TEV_BASE_SETTINGS_H_
#define TEV_FOUNDATION_TEV_BASE_SETTINGS_H_

#include <string_view>

namespace tev::settings {

// Support contact named in the text of internal errors.
inline constexpr std::string_view kSupportEmail = "support@tevora.com";
inline constexpr std::string_view kSupportCommunityUrl = "https://developer.tevora.com/community";

}  // namespace tev::settings

#endif  // TEV_FOUNDATION_TEV_BASE_SETTINGS_H_
