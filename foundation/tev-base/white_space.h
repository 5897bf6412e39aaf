// Unicode White_Space in UTF-8 text, found by its byte forms (invalid UTF-8
// is never white space).
#ifndef TEV_FOUNDATION_TEV_BASE_WHITE_SPACE_H_
#define TEV_FOUNDATION_TEV_BASE_WHITE_SPACE_H_

#include <cstddef>
#include <string_view>

namespace tev {

// Bytes of the White_Space character that starts at `pos`, or 0.
std::size_t white_space_len(std::string_view text, std::size_t pos);
// Position of the first White_Space character at or after `pos`, or text.size().
std::size_t find_white_space(std::string_view text, std::size_t pos = 0);
// Position of the first other character at or after `pos`, or text.size().
std::size_t skip_white_space(std::string_view text, std::size_t pos = 0);
// `text` without White_Space at both ends.
std::string_view trim_white_space(std::string_view text);

}  // namespace tev

#endif  // TEV_FOUNDATION_TEV_BASE_WHITE_SPACE_H_
