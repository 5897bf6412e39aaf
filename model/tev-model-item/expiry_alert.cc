/*
 * Reads and writes expiry alerts as JSON and gives the discrete values their texts and lengths. An
 * alert is tried first as a two-element array, then as a bare number, and writing picks the same
 * shape from the form it holds. The discrete values are tied to their texts and day counts purely
 * by index.
 */
#include "model/tev-model-item/expiry_alert.h"

#include <array>
#include <string>

namespace tev_model_item {

namespace {

// Indexed by the enum's numeric value, as is the day table below: the order of the enumerators and
// of both tables must change together.
constexpr std::array<std::string_view, 5> kDiscreteTexts = {"oneDay", "oneWeek", "twoWeeks", "twoMonths",
                                                            "nineMonths"};
constexpr std::array<std::uint64_t, 5> kDiscreteDays = {1, 7, 14, 60, 270};

// Accepts an array of exactly two elements. Each element is announced by has_next_element() before
// it is read, so a short array is reported with the count found: 0 for [] and 1 for [\"oneDay\"].
tev::Result<ExpiryAlertTime, tev_json::Error> read_relative(tev_json::Deserializer& d) {
  TEV_ASSIGN_OR_RETURN(tev_json::Peek peek, d.peek());
  if (peek != tev_json::Peek::Array) return tev::Err(d.invalid_type("tuple variant ExpiryAlertTime::RelativeDiscrete"));
  TEV_TRY(d.enter_array());
  TEV_ASSIGN_OR_RETURN(bool has_first, d.has_next_element());
  if (!has_first) return tev::Err(tev_json::Error::invalid_length(0, "tuple of 2 elements"));
  TEV_ASSIGN_OR_RETURN(MaybeDiscreteValue value, tev_json::read<MaybeDiscreteValue>(d));
  TEV_ASSIGN_OR_RETURN(bool has_second, d.has_next_element());
  if (!has_second) return tev::Err(tev_json::Error::invalid_length(1, "tuple of 2 elements"));
  TEV_ASSIGN_OR_RETURN(std::uint64_t length, tev_json::read<std::uint64_t>(d));
  TEV_ASSIGN_OR_RETURN(bool has_more, d.has_next_element());
  // Stops at the first surplus element, so the reported length is 3 even for an array of five.
  if (has_more) return tev::Err(tev_json::Error::invalid_length(3, "tuple of 2 elements"));
  TEV_TRY(d.leave_array());
  return ExpiryAlertTime::relative(std::move(value), length);
}

tev::Result<ExpiryAlertTime, tev_json::Error> read_exact(tev_json::Deserializer& d) {
  TEV_ASSIGN_OR_RETURN(std::uint64_t at, tev_json::read<std::uint64_t>(d));
  return ExpiryAlertTime::exact(at);
}

}  // namespace

std::string_view json_text(ExpiryDiscreteValue v) { return kDiscreteTexts[static_cast<std::size_t>(v)]; }

std::uint64_t length_in_seconds(ExpiryDiscreteValue v) {
  // 86400 seconds make a day: TwoWeeks is index 2, so 14 * 86400 = 1209600.
  return kDiscreteDays[static_cast<std::size_t>(v)] * 86400;
}

tev::Result<ExpiryDiscreteValue, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                            tev_json::Tag<ExpiryDiscreteValue>) {
  TEV_ASSIGN_OR_RETURN(tev_json::Peek peek, d.peek());
  if (peek != tev_json::Peek::String) return tev::Err(d.invalid_type("variant identifier"));
  TEV_ASSIGN_OR_RETURN(std::string text, d.read_string());
  // The comparison is exact, including case; the matching index is the enumerator's value.
  for (std::size_t i = 0; i < kDiscreteTexts.size(); ++i) {
    if (text == kDiscreteTexts[i]) return static_cast<ExpiryDiscreteValue>(i);
  }
  return tev::Err(d.place(tev_json::Error::unknown_variant(text, kDiscreteTexts)));
}

void write_json(tev_json::Writer& w, ExpiryDiscreteValue v) { w.string(json_text(v)); }

tev::Result<ExpiryAlertTime, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ExpiryAlertTime>) {
  // The two forms can't both match: read_relative needs an array and read_exact a number.
  return tev_json::read_untagged<ExpiryAlertTime>(d, "ExpiryAlertTime", read_relative, read_exact);
}

void write_json(tev_json::Writer& w, const ExpiryAlertTime& alert) {
  if (const auto* relative = alert.as_relative()) {
    w.begin_array();
    tev_json::write(w, relative->value);
    w.unsigned_integer(relative->length);
    w.end_array();
  } else {
    // The variant has two forms, so once as_relative() gives null, as_exact() points to a value.
    w.unsigned_integer(alert.as_exact()->at);
  }
}

// Goes through text: the alert is written with write_json and parsed again, so the document form
// can't drift from the written one. Either step can fail, and its error is passed on.
tev::Result<Json, tev_json::Error> to_document_json(const ExpiryAlertTime& alert) {
  TEV_ASSIGN_OR_RETURN(std::string text, tev_json::to_json_string(alert));
  TEV_ASSIGN_OR_RETURN(tev_json::Document doc, tev_json::Document::parse(text));
  return std::move(doc.json());
}

}  // namespace tev_model_item
