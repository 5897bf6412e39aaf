/*
 * Formats a month and a year as zero-padded decimal numbers, widening both to unsigned first.
 */
#include "model/tev-field-format/month_year.h"

#include <fmt/format.h>

namespace tev_field_format::month_year {

std::string format_month_year(std::uint8_t month, std::uint16_t year) {
  return fmt::format("{:02}/{:04}", static_cast<unsigned>(month), static_cast<unsigned>(year));
}

}  // namespace tev_field_format::month_year
