#include "ssh/tev-pem/pem.h"

#include "foundation/tev-encoding/encoding.h"

namespace tev_pem {
namespace {

constexpr std::string_view kBegin = "-----BEGIN ";
constexpr std::string_view kEnd = "-----END ";
constexpr std::string_view kDashes = "-----";

bool is_label_char(char c) { return c >= 0x21 && c <= 0x7E && c != '-'; }
bool is_name_char(char c) { return c >= 0x21 && c <= 0x7E && c != ':'; }
bool is_base64_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
         c == '=';
}

// A position in the text; every step checks the end first. A failed step
// leaves the position where it was.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  std::size_t pos() const { return pos_; }
  void reset(std::size_t pos) { pos_ = pos; }
  bool at_end() const { return pos_ >= text_.size(); }
  bool peek_is(char c) const { return !at_end() && text_[pos_] == c; }
  std::string_view slice(std::size_t from) const { return text_.substr(from, pos_ - from); }
  std::string_view rest() const { return text_.substr(pos_); }

  bool literal(std::string_view s) {
    if (text_.substr(pos_, s.size()) != s) return false;
    pos_ += s.size();
    return true;
  }
  // "\n", "\r\n" or a lone "\r".
  bool line_end() {
    if (peek_is('\n')) {
      ++pos_;
      return true;
    }
    if (peek_is('\r')) {
      ++pos_;
      if (peek_is('\n')) ++pos_;
      return true;
    }
    return false;
  }
  template <class P>
  std::size_t take_while(P&& pred) {
    const std::size_t from = pos_;
    while (!at_end() && pred(text_[pos_])) ++pos_;
    return pos_ - from;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool not_line_end(char c) { return c != '\r' && c != '\n'; }

// name ":" value line-end, then continuation lines (starting with a space or
// a tab), each appended with its leading blank and ended by a line end.
std::optional<Header> header(Cursor& c) {
  const std::size_t start = c.pos();
  if (c.take_while(is_name_char) == 0) return std::nullopt;
  Header h{c.slice(start), {}};
  if (!c.literal(":")) return std::nullopt;
  const std::size_t value_start = c.pos();
  if (c.take_while(not_line_end) == 0) return std::nullopt;
  h.value = std::string(c.slice(value_start));
  if (!c.line_end()) return std::nullopt;
  while (c.peek_is(' ') || c.peek_is('\t')) {
    const std::size_t line_start = c.pos();
    c.take_while(not_line_end);
    h.value.append(c.slice(line_start));
    if (!c.line_end()) return std::nullopt;
  }
  return h;
}

// One or more headers and the blank line; otherwise nothing is consumed.
std::vector<Header> header_group(Cursor& c) {
  const std::size_t start = c.pos();
  std::vector<Header> headers;
  while (true) {
    const std::size_t at = c.pos();
    auto h = header(c);
    if (!h) {
      c.reset(at);
      break;
    }
    headers.push_back(std::move(*h));
  }
  if (headers.empty() || !c.line_end()) {
    c.reset(start);
    return {};
  }
  return headers;
}

}  // namespace

std::optional<Split> preamble(std::string_view text) {
  const std::size_t at = text.find(kBegin);
  if (at == std::string_view::npos) return std::nullopt;
  return Split{text.substr(at), text.substr(0, at)};
}

std::optional<Parsed> pem(std::string_view text) {
  Cursor c(text);
  if (!c.literal(kBegin)) return std::nullopt;
  const std::size_t label_start = c.pos();
  if (!c.at_end() && is_label_char(c.rest()[0])) {
    c.take_while([](char ch) { return is_label_char(ch) || ch == ' ' || ch == '\t'; });
  }
  const std::string_view label = c.slice(label_start);
  if (!c.literal(kDashes)) return std::nullopt;
  c.line_end();
  std::vector<Header> headers = header_group(c);

  tev::SecretString body;
  while (true) {
    const std::size_t line_start = c.pos();
    if (c.take_while(is_base64_char) == 0) break;
    body.append(c.slice(line_start));
    c.line_end();
  }
  auto decoded = tev_encoding::from_base64(body.view());
  if (!decoded.has_value()) return std::nullopt;
  tev::SecretBytes contents(decoded.value());
  tev::internal::secure_wipe(decoded.value().data(), decoded.value().size());

  if (!c.literal(kEnd) || !c.literal(label) || !c.literal(kDashes)) return std::nullopt;
  c.line_end();
  return Parsed{c.rest(), Pem{label, std::move(headers), std::move(contents)}};
}

}  // namespace tev_pem
