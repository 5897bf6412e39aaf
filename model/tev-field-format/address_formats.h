// Postal layouts of addresses by country, and the one-line text of an address.
//
// The table of layouts ships inside the library as JSON text and is parsed
// the first time a layout is looked up (one thread parses, concurrent first
// callers wait); afterwards it is read-only and read without locks.
#ifndef TEV_MODEL_TEV_FIELD_FORMAT_ADDRESS_FORMATS_H_
#define TEV_MODEL_TEV_FIELD_FORMAT_ADDRESS_FORMATS_H_

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "model/tev-field-format/address_format.h"

namespace tev_field_format::address::address_formats {

// The entry of `country_code` (exact, case-sensitive: "us" is found, "US" is
// not), or the "Default" entry when the code has none. Never fails.
const AddressFormat& address_format_for_country(std::string_view country_code);

// The address laid out by its country's "FORMAT": each format line keeps the
// present, non-empty values of its placeholder words, joined by one blank
// (other words, such as Region, are dropped); lines that keep nothing are
// dropped; the remaining lines are joined by `separator`. Values are kept as
// they are, inner line breaks included.
std::string address_value_by_country(std::optional<std::string_view> country_code,
                                     std::optional<std::string_view> street, std::optional<std::string_view> city,
                                     std::optional<std::string_view> state, std::optional<std::string_view> country,
                                     std::optional<std::string_view> zip, std::string_view separator);

namespace address_formats_lookup_table {

// Entries by key; the keys are views of the stored table text.
using Table = std::unordered_map<std::string_view, AddressFormat>;

// The parsed table, built on first use and never freed.
const Table& PARSED_ADDRESSED_FORMAT_DATA();

// The stored table text.
std::string_view table_text();

// How many times the table has been parsed in this process (0 or 1).
int parse_count();

// Parses a table text; keys are views of `text`, which must outlive the result.
tev::Result<Table, tev_json::Error> parse_table(std::string_view text);

// parse_table for the stored table, which must parse and hold "Default": one
// that does not is a broken build and panics (tev_log::Panic).
Table checked_table(std::string_view text);

}  // namespace address_formats_lookup_table

}  // namespace tev_field_format::address::address_formats

#endif  // TEV_MODEL_TEV_FIELD_FORMAT_ADDRESS_FORMATS_H_
