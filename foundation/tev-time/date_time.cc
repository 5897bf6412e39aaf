/*
 * Converts Unix seconds to local date and time fields and back, and renders such fields as text.
 * Each conversion looks up the local offset for an instant through counted_offset, which asks
 * either the C library or a replacement source. local_offset_at retries a failed lookup with the
 * current time. DateTime conversions turn a final failure into offset zero, while
 * format_day_month_year_hour_minute_second returns it to the caller. The only shared state is the
 * pair of atomic function pointers for the source and the clock.
 */
#include "foundation/tev-time/date_time.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <ctime>

#include "foundation/tev-log/result_logger.h"
#include "foundation/tev-base/utf8.h"

namespace tev_time {

namespace internal {

namespace {
// Null means the system default. Both pointers are read on each lookup, so a replacement takes
// effect at the next conversion, on any thread.
std::atomic<LocalOffsetSource> g_offset_source{nullptr};
std::atomic<std::int64_t (*)()> g_clock{nullptr};

std::int64_t system_now() {
  timespec ts{};
  if (clock_gettime(CLOCK_REALTIME, &ts) != 0) return static_cast<std::int64_t>(std::time(nullptr));
  return static_cast<std::int64_t>(ts.tv_sec);
}
}  // namespace

// The offset comes back in seconds east of UTC, so zones west of it are negative. The cast to
// time_t is checked by converting back, because a narrower time_t would otherwise ask about a
// different instant.
std::optional<std::int64_t> system_local_offset(std::int64_t unix_seconds) {
  const time_t t = static_cast<time_t>(unix_seconds);
  if (static_cast<std::int64_t>(t) != unix_seconds) return std::nullopt;
  struct tm broken_down {};
  // localtime_r fills the caller's struct, so concurrent conversions do not share a result buffer.
  // It returns null when the year does not fit tm_year.
  if (localtime_r(&t, &broken_down) == nullptr) return std::nullopt;
  return static_cast<std::int64_t>(broken_down.tm_gmtoff);
}

void set_local_offset_source_for_testing(LocalOffsetSource source) { g_offset_source.store(source); }
void set_clock_for_testing(std::int64_t (*now)()) { g_clock.store(now); }

}  // namespace internal

namespace {

// The offset at `unix_seconds` if the system gives one that counts.
std::optional<UtcOffset> counted_offset(std::int64_t unix_seconds) {
  // Loaded once, so the null test and the call see the same pointer even if another thread
  // replaces it in between.
  const internal::LocalOffsetSource source = internal::g_offset_source.load();
  const std::optional<std::int64_t> seconds =
      source != nullptr ? source(unix_seconds) : internal::system_local_offset(unix_seconds);
  if (!seconds) return std::nullopt;
  // An answer can still be refused here: 93600 seconds (26 hours) is outside UtcOffset's range and
  // gives nullopt, just as if the system had not answered.
  return UtcOffset::from_whole_seconds(*seconds);
}

std::int64_t now_seconds() {
  auto* clock = internal::g_clock.load();
  return clock != nullptr ? clock() : internal::system_now();
}

// The local offset for the UTC fields of `at`, or zero after logging the failure.
UtcOffset offset_or_zero(const OffsetDateTime& at) {
  // log_err passes the result on after logging a failure, so this record comes on top of the one
  // local_offset_at writes for its first failed lookup.
  tev::Result<UtcOffset, tev_app_error::AppError> offset = tev_log::log_err(local_offset_at(at));
  return offset.has_value() ? offset.value() : UtcOffset::utc();
}

// An OffsetDateTime of fields known to be valid (years 1969-3000 here).
OffsetDateTime utc_fields(std::int64_t unix_seconds) {
  return OffsetDateTime::from_unix(unix_seconds, 0, UtcOffset::utc()).value();
}

}  // namespace

// Only the first failure is logged here; the second is returned, and the caller decides whether to
// log it.
tev::Result<UtcOffset, tev_app_error::AppError> local_offset_at(const OffsetDateTime& at) {
  if (std::optional<UtcOffset> offset = counted_offset(at.unix_timestamp())) return *offset;
  (void)tev_log::log_err(tev::Result<UtcOffset, IndeterminateOffsetError>(tev::Err(IndeterminateOffsetError{})));
  if (std::optional<UtcOffset> offset = counted_offset(now_seconds())) return *offset;
  return tev::Err(app_error(IndeterminateOffsetError{}));
}

DateTime timestamp_to_datetime(std::int64_t unix_seconds) {
  const OffsetDateTime utc = utc_fields(unix_seconds);
  const UtcOffset offset = offset_or_zero(utc);
  // Adding the offset and then splitting the sum as if it were UTC gives the local fields. With
  // second 0 and offset -18000, the sum is -18000, which reads 1969-12-31 19:00:00.
  const CivilDateTime local = civil_from_seconds(unix_seconds + offset.whole_seconds());
  DateTime dt;
  dt.year_ = static_cast<std::uint16_t>(local.date.year);
  dt.month_ = local.date.month;
  dt.day_ = local.date.day;
  dt.hour_ = local.hour;
  dt.minute_ = local.minute;
  dt.second_ = local.second;
  return dt;
}

tev::Result<DateTime, DateComponentRangeError> DateTime::try_from(std::int64_t unix_seconds) {
  // The check must come before the shared step, which calls value() on the converted fields and
  // narrows the year to 16 bits.
  if (unix_seconds < 0 || unix_seconds > kMaxDateTimeSeconds)
    return tev::Err(DateComponentRangeError{"timestamp", 0, kMaxDateTimeSeconds, unix_seconds});
  return timestamp_to_datetime(unix_seconds);
}

DateTime DateTime::from_timestamp_utc(std::int64_t unix_seconds) {
  return timestamp_to_datetime(std::clamp<std::int64_t>(unix_seconds, 0, kMaxDateTimeSeconds));
}

OffsetDateTime DateTime::to_external() const {
  // The local fields are read as if they were UTC to get an instant for the offset lookup:
  // 15:07:09 under EST5 is looked up at 15:07:09Z. The fields themselves go into the result
  // unshifted.
  const std::int64_t fields_as_utc = seconds_from_civil(year_, month_, day_, hour_, minute_, second_);
  const UtcOffset offset = offset_or_zero(utc_fields(fields_as_utc));
  // The stored fields are always a valid date and time.
  return OffsetDateTime::from_fields(year_, month_, day_, hour_, minute_, second_, 0, offset).value();
}

tev::Result<std::string, tev_app_error::AppError> DateTime::format_local(
    const FormatDescription& description) const {
  return tev::utf8_lossy(description.render(to_external()));
}

tev::Result<std::string, tev_app_error::AppError> DateTime::format(const tev_locale_util::SysLocale&,
                                                                   std::string_view date_description,
                                                                   std::string_view time_description) const {
  return format_day_month_year_hour_minute_second(day_, month_, year_, hour_, minute_, second_, date_description,
                                                  time_description);
}

tev::Result<std::string, tev_app_error::AppError> format_day_month_year_hour_minute_second(
    std::uint8_t day, std::uint8_t month, std::uint16_t year, std::uint8_t hour, std::uint8_t minute,
    std::uint8_t second, std::string_view date_description, std::string_view time_description) {
  std::string joined;
  joined.reserve(date_description.size() + 1 + time_description.size());
  // The space is added even when one of the descriptions is empty. Parse errors count bytes in
  // this joined text, so byte 1 of the time description after a 20-byte date description is
  // reported as 22.
  joined.append(date_description).append(" ").append(time_description);
  tev::Result<FormatDescription, InvalidFormatDescriptionError> description = FormatDescription::parse(joined);
  if (!description.has_value()) return tev::Err(app_error(std::move(description).error()));
  // Built with offset zero first, both to check the ranges and to have an instant for the offset
  // lookup.
  tev::Result<OffsetDateTime, DateComponentRangeError> fields =
      OffsetDateTime::from_fields(year, month, day, hour, minute, second, 0, UtcOffset::utc());
  if (!fields.has_value()) return tev::Err(app_error(std::move(fields).error()));
  // Unlike the conversions, formatting does not fall back to offset zero.
  tev::Result<UtcOffset, tev_app_error::AppError> offset = local_offset_at(fields.value());
  if (!offset.has_value()) return tev::Err(std::move(offset).error());
  // The same fields passed the range check above, so value() holds; only the offset differs.
  const OffsetDateTime local =
      OffsetDateTime::from_fields(year, month, day, hour, minute, second, 0, offset.value()).value();
  return tev::utf8_lossy(description.value().render(local));
}

}  // namespace tev_time
