// MonthYear: a month of a year, held as one number, year * 100 + month.
#ifndef TEV_MODEL_TEV_MODEL_ITEM_MONTH_YEAR_H_
#define TEV_MODEL_TEV_MODEL_ITEM_MONTH_YEAR_H_

#include <cstdint>
#include <optional>
#include <string>

namespace tev_model_item {

class MonthYear {
 public:
  // Month 1 to 12 of a year 1000 to 2999; none otherwise.
  static std::optional<MonthYear> from_year_month(std::uint32_t year, std::uint32_t month);
  // The held number as it is (year * 100 + month).
  static constexpr MonthYear from_number(std::uint32_t number) { return MonthYear(number); }

  constexpr std::uint32_t number() const { return number_; }
  constexpr std::uint16_t year() const { return static_cast<std::uint16_t>(number_ / 100); }
  constexpr std::uint8_t month() const { return static_cast<std::uint8_t>(number_ % 100); }

  // Four-digit year and two-digit month, zero-padded, no separator: "202605".
  std::string to_string() const;

  friend constexpr bool operator==(MonthYear, MonthYear) = default;

 private:
  constexpr explicit MonthYear(std::uint32_t number) : number_(number) {}
  std::uint32_t number_;
};

}  // namespace tev_model_item

#endif  // TEV_MODEL_TEV_MODEL_ITEM_MONTH_YEAR_H_
