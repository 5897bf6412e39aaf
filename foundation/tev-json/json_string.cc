/*
 * Appends text to a string as a quoted JSON literal; one template serves both overloads and copies
 * stretches that need no escape in single appends.
 */
#include "foundation/tev-json/json_string.h"

namespace tev_json {
namespace {

template <class Out>
void append_quoted(Out& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
    // characters without this cast.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.substr(run, i - run));
    run = i + 1;
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\b': out.append("\\b"); break;
      case '\f': out.append("\\f"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      default:
        out.append("\\u00");
        // Only bytes below 0x20 get here, so two digits suffice: 0x1f gives 1, then f.
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
    }
  }
  out.append(text.substr(run));
  out.push_back('"');
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) { append_quoted(out, text); }
void append_json_string(tev::SecretString& out, std::string_view text) { append_quoted(out, text); }

}  // namespace tev_json
