// One country's entry of the address-format table.
#ifndef TEV_MODEL_TEV_FIELD_FORMAT_ADDRESS_FORMAT_H_
#define TEV_MODEL_TEV_FIELD_FORMAT_ADDRESS_FORMAT_H_

#include <optional>
#include <string>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_error.h"
#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-json/json_record.h"

namespace tev_field_format::address::address_formats {

// The kept keys of an entry; every one optional (absent or null gives none).
// Only `format` takes part in a layout: lines separated by line feeds, each
// a sequence of placeholder words (Street, City, State, ZIP, Country).
struct AddressFormat {
  std::optional<std::string> format;       // "FORMAT"
  std::optional<std::string> edit_format;  // "EDIT_FORMAT": the layout of an address editor
  std::optional<std::string> city;         // "City": labels of the parts
  std::optional<std::string> country;      // "Country"
  std::optional<std::string> state;        // "State"
  std::optional<std::string> street;       // "Street"
  std::optional<std::string> zip;          // "ZIP"
};

// Reads an entry object: other keys skipped, a kept key given twice or holding
// anything but a text or null fails.
tev::Result<AddressFormat, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<AddressFormat>);

}  // namespace tev_field_format::address::address_formats

#endif  // TEV_MODEL_TEV_FIELD_FORMAT_ADDRESS_FORMAT_H_
