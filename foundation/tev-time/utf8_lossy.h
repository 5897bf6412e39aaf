// Text from bytes of unknown encoding: every invalid UTF-8 sequence becomes U+FFFD.
#ifndef TEV_FOUNDATION_TEV_TIME_UTF8_LOSSY_H_
#define TEV_FOUNDATION_TEV_TIME_UTF8_LOSSY_H_

#include <string>
#include <string_view>

namespace tev_time {

// Valid text is returned unchanged. Each maximal prefix of a valid sequence
// that is cut short, and each byte that cannot start one, is replaced by one
// U+FFFD (the usual "maximal subpart" practice).
std::string utf8_lossy(std::string_view bytes);

}  // namespace tev_time

#endif  // TEV_FOUNDATION_TEV_TIME_UTF8_LOSSY_H_
