// Unicode helpers of the generators: UTF-8 decoding and encoding, white
// space, and the upper-case and title-case forms of words.
#ifndef TEV_FOUNDATION_TEV_PASSWORDS_TEXT_H_
#define TEV_FOUNDATION_TEV_PASSWORDS_TEXT_H_

#include <string>
#include <string_view>

#include "foundation/tev-base/secret.h"

namespace tev_passwords::internal {

// The scalar values of a UTF-8 text; a byte that starts no valid sequence
// reads as U+FFFD.
std::u32string decode_utf8(std::string_view text);
void append_utf8(std::string& out, char32_t c);
void append_utf8(tev::SecretString& out, char32_t c);

// The White_Space property of Unicode.
bool is_white_space(char32_t c);

// `text` without Unicode white space at either end.
std::string_view trim_white_space(std::string_view text);

// Full Unicode upper-casing of the whole text.
tev::SecretString to_upper(std::string_view text);

// Every word with an upper-case first letter and the rest in lower case;
// words split at characters other than letters and digits and where a lower-
// case letter is followed by an upper-case one; joined by single spaces.
std::string title_case(std::string_view text);

}  // namespace tev_passwords::internal

#endif  // TEV_FOUNDATION_TEV_PASSWORDS_TEXT_H_
