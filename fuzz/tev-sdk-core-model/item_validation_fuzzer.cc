// Host-supplied item content through the value parsers, validation, repair
// and the conversion to section fields. Findings: a crash, a sanitizer
// report, or a broken invariant:
// - a failed value parse holds exactly one non-empty message;
// - a date or month-year that parses is shown as a text that parses back to
//   the same value;
// - after repair no field is reported as outside every section;
// - every field of an item that validates converts to a section field
//   (SSH keys aside, whose text the validator does not read).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/tev-json/json_record.h"
#include "sdk/tev-sdk-core/model/field_value_parsers.h"
#include "sdk/tev-sdk-core/model/item.h"

namespace {

namespace item_field = tev_sdk_core::model::item_field;
using tev_sdk_core::model::item::Item;
using tev_sdk_core::model::item::ItemCreateParams;

template <class Parse>
void check_value_parser(std::string_view text, Parse parse) {
  auto parsed = parse(text);
  if (!parsed.has_value()) {
    if (parsed.error().messages().size() != 1 || parsed.error().messages().front().empty()) std::abort();
    return;
  }
  const auto shown = item_field::ItemField::from_internal_section_field(
      tev_model_item::SectionField::create("f", "t", parsed.value()), std::nullopt);
  if (!shown.has_value()) std::abort();
  auto again = parse(shown->value);
  if (!again.has_value() || !(again.value() == parsed.value())) std::abort();
}

template <class Record>
void check_record(const Record& record) {
  const bool valid = record.validate().has_value();
  Record repaired = Record(record).repaired();
  auto after = repaired.validate();
  if (!after.has_value()) {
    for (const std::string& message : after.error().messages()) {
      if (message.starts_with("custom field with id '")) std::abort();
    }
  }
  if constexpr (std::is_same_v<Record, Item>) {
    if (!valid) return;
    for (const item_field::ItemField& field : record.fields) {
      if (field.field_type == item_field::ItemFieldType::SshKey) continue;
      if (!field.to_internal_section_field().has_value()) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_value_parser(text, [](std::string_view t) { return item_field::date_to_internal(t); });
  check_value_parser(text, [](std::string_view t) { return item_field::month_year_to_internal(t); });
  if (auto item = tev_json::from_text<Item>(text); item.has_value()) check_record(item.value());
  if (auto params = tev_json::from_text<ItemCreateParams>(text); params.has_value()) check_record(params.value());
  return 0;
}
