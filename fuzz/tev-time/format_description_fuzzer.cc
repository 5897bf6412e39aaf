// Fuzzes the format-description reader and renders what it accepts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/tev-time/format_description.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto description = tev_time::FormatDescription::parse(text);
  if (!description.has_value()) {
    (void)tev_log::to_log_string(description.error());
    return 0;
  }
  // Built once, since it does not depend on the input. The year is negative and the offset has
  // hours, minutes and seconds (-12652 s is -03:30:52), so signs and offset seconds reach the
  // renderer too.
  static const auto value =
      tev_time::OffsetDateTime::from_fields(-44, 3, 15, 0, 30, 5, 0, *tev_time::UtcOffset::from_whole_seconds(-12652))
          .value();
  (void)description.value().render(value);
  return 0;
}
