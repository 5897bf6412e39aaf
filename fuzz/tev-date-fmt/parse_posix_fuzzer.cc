// Fuzzes the POSIX date-format grammar: an accepted list keeps its promises
// (no empty literal, each non-literal kind once, at least two of them).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/tev-date-fmt/date_fmt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace df = tev_date_fmt;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = df::parse_posix(text);
  if (!parsed.has_value()) return 0;
  std::array<int, df::kNonLiteralKinds> seen{};
  int non_literal = 0;
  for (const df::DateTimePart& part : parsed.value()) {
    if (const auto* literal = std::get_if<df::Literal>(&part)) {
      if (literal->text.empty()) std::abort();
      continue;
    }
    if (++seen[part.index()] > 1) std::abort();
    ++non_literal;
  }
  if (non_literal < 2) std::abort();
  (void)df::describe(parsed.value());
  return 0;
}
