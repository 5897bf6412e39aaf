// The two text patterns that decide what a share recipient may be: an e-mail
// address and an e-mail domain. Each is compiled once, on first use, and
// shared read-only by every thread afterwards.
#ifndef TEV_MODEL_TEV_ITEM_SHARE_VALIDATION_RECIPIENT_PATTERNS_H_
#define TEV_MODEL_TEV_ITEM_SHARE_VALIDATION_RECIPIENT_PATTERNS_H_

#include <cstddef>
#include <string_view>

namespace tev_item_share_validation {

// Texts longer than this are never domains; the cap keeps a hostile text from
// holding a thread in the matcher.
inline constexpr std::size_t kMaxDomainBytes = 1024;

// Whether `text` is an e-mail address: 6 to 255 bytes, exactly one "@" once
// blanks at both ends are ignored, the whole text matching the address pattern
// and the part after the "@" matching the domain pattern (which refuses the
// underscores and non-ASCII letters the address pattern lets through).
bool is_valid_email(std::string_view text);

// Whether the whole of `text` matches the domain pattern: labels of ASCII
// letters, decimal digits and inner hyphens, each followed by a dot, then a
// last label of at least two letters or digits. Letters match in either case.
bool is_valid_domain(std::string_view text);

}  // namespace tev_item_share_validation

#endif  // TEV_MODEL_TEV_ITEM_SHARE_VALIDATION_RECIPIENT_PATTERNS_H_
