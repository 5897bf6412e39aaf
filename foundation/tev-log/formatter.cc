/*
 * Escapes text for quoted log output, copying plain stretches whole and writing an escape only
 * where one is needed.
 */
#include "foundation/tev-log/formatter.h"

#include <cstdio>

namespace tev_log {

FmtResult write_debug_str(Formatter& f, std::string_view text) {
  if (!f.write_char('"')) return false;
  std::size_t run = 0;  // start of the pending unescaped run
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const char* esc = nullptr;
    char buf[12];
    switch (c) {
      case '\t': esc = "\\t"; break;
      case '\r': esc = "\\r"; break;
      case '\n': esc = "\\n"; break;
      case '\0': esc = "\\0"; break;
      case '"': esc = "\\\""; break;
      case '\\': esc = "\\\\"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          esc = buf;
        }
    }
    // Bytes of 0x80 and above land here too, so UTF-8 sequences pass through unchanged as part of
    // the run.
    if (esc == nullptr) continue;
    if (!f.write_str(text.substr(run, i - run)) || !f.write_str(esc)) return false;
    run = i + 1;
  }
  return f.write_str(text.substr(run)) && f.write_char('"');
}

}  // namespace tev_log
