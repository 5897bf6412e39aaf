// The parsers of the field values that hosts give as text (dates, month-year
// values) or through the field's details (addresses). Item validation runs
// them to report problems; the conversion to the item model uses their values.
// Every failure holds exactly one message.
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_FIELD_VALUE_PARSERS_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_FIELD_VALUE_PARSERS_H_

#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-log/loggable.h"
#include "model/tev-model-item/section_field_value.h"
#include "sdk/tev-sdk-core/model/item_field.h"
#include "sdk/tev-sdk-errors/validation_errors.h"

namespace tev_sdk_core::model::item_field {

// Why a month-year value was refused; its text is the kind's name.
enum class MonthYearError : std::uint8_t { ParseError, OutOfRangeError };
std::string_view month_year_error_name(MonthYearError error);
tev_log::FmtResult log_format(tev_log::Formatter& f, MonthYearError error);

// Why a decimal part of a value is not a number of its type; its text is
// the kind's name ("InvalidDigit").
enum class IntErrorKind : std::uint8_t { Empty, InvalidDigit, PosOverflow, NegOverflow };
std::string_view int_error_kind_name(IntErrorKind kind);

inline constexpr std::string_view kDateFormatMessage = "invalid date format. must be YYYY-MM-DD";
inline constexpr std::string_view kDateYearRangeMessage = "invalid year: must be between 1000 and 2999, inclusive";
inline constexpr std::string_view kMonthYearFormatMessage = "invalid month-year format. must be MM/YYYY";
inline constexpr std::string_view kAddressDetailsMessage =
    "Address fields are constructed from the Address field's details. Provide valid AddressFieldDetails";

// "YYYY-MM-DD" (each part may begin with one "+") as the stored day, 12:01:00
// UTC; the empty text is a date without a day.
tev::Result<tev_model_item::SectionFieldValue, tev_sdk_errors::ValidationErrors> date_to_internal(
    std::string_view value);

// "MM/YYYY"; a year 0 to 99 means 2000 to 2099. The empty text is a
// month-year without a value.
tev::Result<tev_model_item::SectionFieldValue, tev_sdk_errors::ValidationErrors> month_year_to_internal(
    std::string_view value);

// An address comes from the field's Address details; without them only an
// empty value is accepted (an address with no content). The value text
// itself is never parsed.
tev::Result<tev_model_item::SectionFieldValue, tev_sdk_errors::ValidationErrors> address_to_internal(
    std::string_view value, const std::optional<ItemFieldDetails>& details);

}  // namespace tev_sdk_core::model::item_field

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_FIELD_VALUE_PARSERS_H_
