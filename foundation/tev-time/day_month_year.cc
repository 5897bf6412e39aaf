/*
 * Builds, stores, reads back and prints calendar dates without a time. A date is made by choosing
 * a month and then a day, each step refusing values out of range. encode writes a date as seconds
 * at one fixed time of day, and decode uses that time to tell such values from ordinary
 * timestamps, which it reads in the local zone.
 */
#include "foundation/tev-time/day_month_year.h"

#include <variant>

#include "foundation/tev-log/result_logger.h"
#include "foundation/tev-time/date_time.h"

namespace tev_time {

std::optional<DayBuilder> MonthDayBuilder::month(std::uint8_t month) const {
  if (month < 1 || month > 12 || year_ > kMaxDateYear) return std::nullopt;
  return DayBuilder(year_, month);
}

// Checked last because the limit depends on year and month: day 29 of February 2023 gives nullopt.
std::optional<DayMonthYear> DayBuilder::day(std::uint8_t day) const {
  if (day < 1 || day > days_in_month(year_, month_)) return std::nullopt;
  return DayMonthYear(year_, month_, day);
}

std::int64_t DayMonthYear::encode() const {
  return days_from_civil(year_, month_, day_) * kSecondsPerDay + kStoredTimeOfDay;
}

std::optional<DayMonthYear> DayMonthYear::decoded(const CivilDate& date) {
  // The range must be checked before the year is narrowed to 16 bits.
  if (date.year < 0 || date.year > kMaxDecodedYear) return std::nullopt;
  return DayMonthYear(static_cast<std::uint16_t>(date.year), date.month, date.day);
}

std::optional<DayMonthYear> DayMonthYear::decode(std::int64_t stored) {
  if (stored < kMinSupportedSeconds || stored > kMaxSupportedSeconds) return std::nullopt;
  // Rounding down keeps the remainder non-negative before 1970: second -1 belongs to day -1, not
  // day 0.
  const std::int64_t day_number = floor_div(stored, kSecondsPerDay);
  // No offset is applied here, so an encoded date reads the same in every zone.
  if (stored - day_number * kSecondsPerDay == kStoredTimeOfDay) return decoded(civil_from_days(day_number));
  // Within the supported range, so the UTC fields are valid.
  const OffsetDateTime utc = OffsetDateTime::from_unix(stored, 0, UtcOffset::utc()).value();
  tev::Result<UtcOffset, tev_app_error::AppError> offset = tev_log::log_err(local_offset_at(utc));
  // Unlike DateTime, there is no fallback to offset zero, which could give a neighbouring day.
  if (!offset.has_value()) return std::nullopt;
  // The local reading: the UTC fields paired with the negated offset read back in UTC.
  const CivilDateTime local = civil_from_seconds(stored + offset.value().whole_seconds());
  return decoded(local.date);
}

std::optional<DayMonthYear> DayMonthYear::from_datetime(const OffsetDateTime& value) {
  // The day is the UTC one: 23:00 on 5 March at -05:00 gives 6 March.
  return decoded(civil_from_days(floor_div(value.unix_timestamp(), kSecondsPerDay)));
}

std::string DayMonthYear::format(tev_date_fmt::DateFormat parts) const {
  namespace df = tev_date_fmt;
  std::string out;
  for (df::DateTimePart& part : parts) {
    if (auto* day = std::get_if<df::Day>(&part)) out += df::format(day->display, day_);
    else if (auto* month = std::get_if<df::Month>(&part)) out += df::format(month->display, month_);
    else if (auto* year = std::get_if<df::Year>(&part)) out += year->display.format(year_);
    else if (auto* literal = std::get_if<df::Literal>(&part)) out += literal->text;
  }
  return out;
}

}  // namespace tev_time
