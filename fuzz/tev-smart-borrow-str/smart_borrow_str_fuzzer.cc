// Any text into SmartBorrowStr's reader. What it accepts must equal what the
// general JSON reader decodes from the same text, and a borrowed result must
// lie inside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/tev-json/json_record.h"
#include "foundation/tev-smart-borrow-str/smart_borrow_str.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto ours = tev_smart_borrow_str::from_json_text(text);
  auto general = tev_json::from_text<std::string>(text);
  if (ours.has_value() != general.has_value()) std::abort();
  if (!ours.has_value()) return 0;
  if (ours.value().as_str() != general.value()) std::abort();
  if (ours.value().is_borrowed()) {
    const std::string_view s = ours.value().as_str();
    if (s.data() < text.data() || s.data() + s.size() > text.data() + text.size()) std::abort();
  }
  return 0;
}
