// UTF-8 validation (RFC 3629: no overlong forms, no surrogates, at most U+10FFFF).
#ifndef TEV_FOUNDATION_TEV_BASE_UTF8_H_
#define TEV_FOUNDATION_TEV_BASE_UTF8_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tev {

// Index of the first byte that does not start a valid sequence, or nullopt
// when the whole text is valid UTF-8.
std::optional<std::size_t> first_invalid_utf8(std::string_view text);
inline bool is_valid_utf8(std::string_view text) { return !first_invalid_utf8(text).has_value(); }

// Text from bytes of unknown encoding: valid text is returned unchanged; each
// maximal prefix of a valid sequence that is cut short, and each byte that
// cannot start one, becomes one U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace tev

#endif  // TEV_FOUNDATION_TEV_BASE_UTF8_H_
