// Writing JSON strings: quotation mark, reverse solidus and control characters
// escaped (\b \f \n \r \t, the rest as lower-case \u00xx); other characters as UTF-8.
#ifndef TEV_FOUNDATION_TEV_JSON_JSON_STRING_H_
#define TEV_FOUNDATION_TEV_JSON_JSON_STRING_H_

#include <string>
#include <string_view>

#include "foundation/tev-base/secret.h"

namespace tev_json {

// Appends `text` as a quoted JSON string. The caller guarantees valid UTF-8.
void append_json_string(std::string& out, std::string_view text);
void append_json_string(tev::SecretString& out, std::string_view text);

}  // namespace tev_json

#endif  // TEV_FOUNDATION_TEV_JSON_JSON_STRING_H_
