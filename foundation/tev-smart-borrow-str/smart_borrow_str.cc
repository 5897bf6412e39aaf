#include "foundation/tev-smart-borrow-str/smart_borrow_str.h"

#include "foundation/tev-base/utf8.h"

namespace tev_smart_borrow_str {
namespace {

bool is_json_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The content of `text` when it is one JSON string without escapes, valid
// UTF-8 and no control characters, with only white space around it.
std::optional<std::string_view> unescaped_string(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_json_white_space(text[i])) ++i;
  if (i == text.size() || text[i] != '"') return std::nullopt;
  const std::size_t begin = ++i;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"') break;
    if (c == '\\' || c < 0x20) return std::nullopt;
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  const std::string_view content = text.substr(begin, i - begin);
  for (++i; i < text.size(); ++i) {
    if (!is_json_white_space(text[i])) return std::nullopt;
  }
  if (!tev::is_valid_utf8(content)) return std::nullopt;
  return content;
}

}  // namespace

tev::Result<SmartBorrowStr, tev_json::Error> from_json_text(std::string_view text) {
  if (auto borrowed = unescaped_string(text)) return SmartBorrowStr::borrowed(*borrowed);
  // Escapes, or not a well-formed string: the reader decodes or reports.
  TEV_ASSIGN_OR_RETURN(std::string owned, tev_json::from_text<std::string>(text));
  return SmartBorrowStr::owned(std::move(owned));
}

tev::Result<SmartBorrowStr, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<SmartBorrowStr>) {
  TEV_ASSIGN_OR_RETURN(std::string owned, tev_json::read<std::string>(d));
  return SmartBorrowStr::owned(std::move(owned));
}

}  // namespace tev_smart_borrow_str
