// Format descriptions of bracketed components, and their rendering.
//
// "[year]-[month]-[day] [hour repr:12]:[minute] [period case:upper]": every
// character outside brackets is copied; "[[" writes one "[". Components and
// their modifiers (the first value is the default):
//   year      padding:zero|space|none  repr:full|last_two
//   month, day, hour, minute, second   padding:zero|space|none
//   hour      repr:24|12
//   period    case:upper|lower
//   offset_hour  padding:zero|space|none  sign:automatic|mandatory
//   offset_minute, offset_second       padding:zero|space|none
#ifndef TEV_FOUNDATION_TEV_TIME_FORMAT_DESCRIPTION_H_
#define TEV_FOUNDATION_TEV_TIME_FORMAT_DESCRIPTION_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-time/date_errors.h"
#include "foundation/tev-time/offset_date_time.h"

namespace tev_time {

struct FormatComponent {
  enum class Name : std::uint8_t { Year, Month, Day, Hour, Minute, Second, Period, OffsetHour, OffsetMinute, OffsetSecond };
  enum class Padding : std::uint8_t { Zero, Space, None };
  Name name;
  Padding padding = Padding::Zero;
  bool hour_12 = false;          // hour repr:12
  bool lower_case = false;       // period case:lower
  bool year_last_two = false;    // year repr:last_two
  bool sign_mandatory = false;   // offset_hour sign:mandatory
  bool operator==(const FormatComponent&) const = default;
};

using FormatItem = std::variant<std::string, FormatComponent>;

class FormatDescription {
 public:
  [[nodiscard]] static tev::Result<FormatDescription, InvalidFormatDescriptionError> parse(std::string_view text);
  const std::vector<FormatItem>& items() const { return items_; }

  // Renders every item for `value`. Rendering into memory cannot fail.
  std::string render(const OffsetDateTime& value) const;

 private:
  std::vector<FormatItem> items_;
};

}  // namespace tev_time

#endif  // TEV_FOUNDATION_TEV_TIME_FORMAT_DESCRIPTION_H_
