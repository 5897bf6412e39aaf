// When a date or month-year field alerts before it expires.
//
// ExpiryAlertTime is read untagged from the field's "alertAt":
//   [discrete, n]  RelativeDiscrete: a discrete value and an unsigned 64-bit number;
//                  the discrete value is one of the five texts, or any other JSON
//                  value kept as read (and written back unchanged);
//   n              Exact: an unsigned 64-bit number.
// Anything else fails with "data did not match any variant of untagged enum
// ExpiryAlertTime". The numbers are kept and written back as read.
#ifndef TEV_MODEL_TEV_MODEL_ITEM_EXPIRY_ALERT_H_
#define TEV_MODEL_TEV_MODEL_ITEM_EXPIRY_ALERT_H_

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_document.h"
#include "foundation/tev-maybe-unknown-json/maybe_unknown.h"
#include "model/tev-model-item/source_object.h"

namespace tev_model_item {

enum class ExpiryDiscreteValue : std::uint8_t { OneDay, OneWeek, TwoWeeks, TwoMonths, NineMonths };

// "oneDay", "oneWeek", "twoWeeks", "twoMonths", "nineMonths".
std::string_view json_text(ExpiryDiscreteValue v);
// The alert's length in seconds: 1, 7, 14, 60 and 270 days.
std::uint64_t length_in_seconds(ExpiryDiscreteValue v);

// Exactly one of the five texts; another text fails with the unknown-variant
// error naming them, another JSON type with the invalid-type error.
tev::Result<ExpiryDiscreteValue, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                            tev_json::Tag<ExpiryDiscreteValue>);
void write_json(tev_json::Writer& w, ExpiryDiscreteValue v);

using MaybeDiscreteValue = tev_maybe_unknown_json::MaybeUnknown<ExpiryDiscreteValue>;

class ExpiryAlertTime {
 public:
  struct RelativeDiscrete {
    MaybeDiscreteValue value;
    std::uint64_t length;
    friend bool operator==(const RelativeDiscrete&, const RelativeDiscrete&) = default;
  };
  struct Exact {
    std::uint64_t at;
    friend bool operator==(const Exact&, const Exact&) = default;
  };

  static ExpiryAlertTime relative(MaybeDiscreteValue value, std::uint64_t length) {
    return ExpiryAlertTime(RelativeDiscrete{std::move(value), length});
  }
  static ExpiryAlertTime exact(std::uint64_t at) { return ExpiryAlertTime(Exact{at}); }

  const RelativeDiscrete* as_relative() const { return std::get_if<RelativeDiscrete>(&form_); }
  RelativeDiscrete* as_relative() { return std::get_if<RelativeDiscrete>(&form_); }
  const Exact* as_exact() const { return std::get_if<Exact>(&form_); }

  friend bool operator==(const ExpiryAlertTime&, const ExpiryAlertTime&) = default;

 private:
  explicit ExpiryAlertTime(std::variant<RelativeDiscrete, Exact> form) : form_(std::move(form)) {}
  std::variant<RelativeDiscrete, Exact> form_;
};

tev::Result<ExpiryAlertTime, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ExpiryAlertTime>);
void write_json(tev_json::Writer& w, const ExpiryAlertTime& alert);

// The document form. Fails when a kept discrete value cannot be written (a
// text that is not UTF-8).
[[nodiscard]] tev::Result<Json, tev_json::Error> to_document_json(const ExpiryAlertTime& alert);

}  // namespace tev_model_item

#endif  // TEV_MODEL_TEV_MODEL_ITEM_EXPIRY_ALERT_H_
