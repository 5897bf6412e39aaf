// Redaction of platform-error content and the switch that lifts it.
//
// TEV_UNREDACT_LOGS is read once per process, when a redacting form first asks.
// A category is lifted when the value contains its word or "all" anywhere
// (a plain, case-sensitive substring test), or is exactly "1".
#ifndef TEV_FOUNDATION_TEV_LOG_REDACTION_H_
#define TEV_FOUNDATION_TEV_LOG_REDACTION_H_

#include <string>
#include <string_view>

namespace tev_log {

enum class RedactionCategory { Json, Toml, Clipboard, Passkey, Io, Stderr, Url, Http };

std::string_view redaction_word(RedactionCategory category);
bool unredact_logs_for(RedactionCategory category);

// The pure rule behind unredact_logs_for, for one switch value.
bool switch_value_lifts(std::string_view value, RedactionCategory category);

inline constexpr std::string_view kRedacted = "<redacted>";
inline constexpr std::string_view kRedactedUrl = "<redacted URL>";
inline constexpr std::string_view kRedactedJsonDataError = "<redacted json data error>";
inline constexpr std::string_view kRedactedIoError = "<redacted io error>";

// `text` with every occurrence of `url` replaced by "<redacted URL>".
std::string redact_urls_in_error(std::string_view text, std::string_view url);

}  // namespace tev_log

#endif  // TEV_FOUNDATION_TEV_LOG_REDACTION_H_
