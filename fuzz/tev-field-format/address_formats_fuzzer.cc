// Address-format table texts and address layouts: a parsed table's keys must
// be views of the input; laying out arbitrary values never fails, and the
// result is made only of the values and separators.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/tev-field-format/address_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace af = tev_field_format::address::address_formats;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto table = af::address_formats_lookup_table::parse_table(text);
  if (table) {
    for (const auto& [key, entry] : table.value()) {
      if (key.data() < text.data() || key.data() + key.size() > text.data() + text.size()) __builtin_trap();
    }
  }
  // The input split into the six values at NUL bytes, laid out by the stored table.
  std::string_view parts[6];
  std::size_t start = 0;
  for (int i = 0; i < 6 && start <= text.size(); ++i) {
    std::size_t end = text.find('\0', start);
    if (end == std::string_view::npos) end = text.size();
    parts[i] = text.substr(start, end - start);
    start = end + 1;
  }
  const std::string out = af::address_value_by_country(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], ", ");
  std::size_t budget = 0;
  for (int i = 1; i < 6; ++i) budget += parts[i].size();
  if (out.size() > 3 * budget + 16) __builtin_trap();
  return 0;
}
