/*
 * Decides whether a category's content may appear in logs, and replaces a URL inside error text.
 * unredact_logs_for keeps the environment value for the life of the process and passes it to
 * switch_value_lifts, which searches it for the category's word.
 */
#include "foundation/tev-log/redaction.h"

#include <optional>

#include "foundation/tev-base/env.h"

namespace tev_log {

std::string_view redaction_word(RedactionCategory category) {
  switch (category) {
    case RedactionCategory::Json: return "json";
    case RedactionCategory::Toml: return "toml";
    case RedactionCategory::Clipboard: return "clipboard";
    case RedactionCategory::Passkey: return "passkey";
    case RedactionCategory::Io: return "io";
    case RedactionCategory::Stderr: return "stderr";
    case RedactionCategory::Url: return "url";
    case RedactionCategory::Http: return "http";
  }
  return "";
}

bool switch_value_lifts(std::string_view value, RedactionCategory category) {
  return value.find(redaction_word(category)) != std::string_view::npos ||
         value.find("all") != std::string_view::npos || value == "1";
}

bool unredact_logs_for(RedactionCategory category) {
  // Initialised once, on first use, under the language's thread-safe static initialisation.
  static const std::optional<std::string> value = tev::env_var_utf8("TEV_UNREDACT_LOGS");
  // With no value, every category stays redacted.
  return value.has_value() && switch_value_lifts(*value, category);
}

std::string redact_urls_in_error(std::string_view text, std::string_view url) {
  // An empty search text matches without moving pos forward, so the loop below would never end.
  if (url.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  // Searching resumes just after the match, so two adjacent copies of the URL give two marks.
  for (std::size_t hit; (hit = text.find(url, pos)) != std::string_view::npos; pos = hit + url.size()) {
    out.append(text.substr(pos, hit - pos));
    out.append(kRedactedUrl);
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace tev_log
