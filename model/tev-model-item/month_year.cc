/*
 * Packs a range-checked year and month into one number and prints it back as text.
 */
#include "model/tev-model-item/month_year.h"

#include <fmt/format.h>

namespace tev_model_item {

std::optional<MonthYear> MonthYear::from_year_month(std::uint32_t year, std::uint32_t month) {
  // These bounds keep the number at six digits: 2026 and 5 give 202605.
  if (month < 1 || month > 12 || year < 1000 || year > 2999) return std::nullopt;
  return MonthYear(year * 100 + month);
}

std::string MonthYear::to_string() const { return fmt::format("{:04}{:02}", year(), month()); }

}  // namespace tev_model_item
