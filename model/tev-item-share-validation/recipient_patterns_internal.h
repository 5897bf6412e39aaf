// The compiling step of the recipient patterns, open to the tests.
#ifndef TEV_MODEL_TEV_ITEM_SHARE_VALIDATION_RECIPIENT_PATTERNS_INTERNAL_H_
#define TEV_MODEL_TEV_ITEM_SHARE_VALIDATION_RECIPIENT_PATTERNS_INTERNAL_H_

#include <unicode/regex.h>

namespace tev_item_share_validation::internal {

// The compiled `pattern`, owned by the caller. A pattern that does not compile
// panics (tev_log::Panic).
const icu::RegexPattern* compile_pattern(const char16_t* pattern);

}  // namespace tev_item_share_validation::internal

#endif  // TEV_MODEL_TEV_ITEM_SHARE_VALIDATION_RECIPIENT_PATTERNS_INTERNAL_H_
