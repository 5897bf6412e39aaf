/*
 * Lays out a postal address as one text by the format of its country. The first lookup parses the
 * built-in JSON table, checks that it has a "Default" entry and keeps it for the rest of the
 * process; codes without an entry then fall back to that one. The layout walks the format line by
 * line and word by word, and writes a joiner only once there is text to put after it.
 */
#include "model/tev-field-format/address_formats.h"

#include <atomic>
#include <string>
#include <utility>

#include "foundation/tev-base/white_space.h"
#include "foundation/tev-log/panic.h"

namespace tev_field_format::address::address_formats {

namespace address_formats_lookup_table {

namespace internal {
extern const std::string_view kAddressFormatsJson;
}  // namespace internal

namespace {

// Raised only by the initialiser of the shared table, so direct calls of parse_table or
// checked_table do not change it.
std::atomic<int> g_parse_count{0};

// The stored table is part of the build: a table that does not parse, or
// lacks "Default", is a broken build; the call that meets it fails.
[[noreturn]] void broken_table(std::string_view message) {
  tev_log::forward_panic(tev_log::LoggableString("address-format table: " + std::string(message)));
}

}  // namespace

tev::Result<Table, tev_json::Error> parse_table(std::string_view text) {
  Table table;
  tev_json::TextDeserializer d(text);
  TEV_ASSIGN_OR_RETURN(tev_json::Peek kind, d.peek());
  if (kind != tev_json::Peek::Object) return tev::Err(d.invalid_type("a map of address formats"));
  TEV_TRY(d.enter_object());
  while (true) {
    TEV_ASSIGN_OR_RETURN(std::optional<std::string> key, d.next_key());
    if (!key) break;
    // The key's bytes end at the closing quote just read; without escapes
    // they are the key itself, so the map borrows them from the text.
    const std::size_t end = d.offset();
    // In {"us":{}} the closing quote is at index 4, so the offset is 5, quote is 4 and the key is
    // the 2 bytes from index 2.
    const std::size_t quote = end == 0 ? 0 : end - 1;
    if (quote < key->size() || quote >= text.size() || text[quote] != '"' ||
        text.substr(quote - key->size(), key->size()) != *key) {
      return tev::Err(d.place(tev_json::Error::custom("address-format key `" + *key + "` is not stored verbatim")));
    }
    // A view of *key would dangle after this pass of the loop, since key is a local string.
    const std::string_view borrowed = text.substr(quote - key->size(), key->size());
    TEV_ASSIGN_OR_RETURN(AddressFormat entry, tev_json::read<AddressFormat>(d));
    // emplace leaves the first entry in place and reports false for a repeated key, so a duplicate
    // is an error and not a silent choice of one entry.
    if (!table.emplace(borrowed, std::move(entry)).second) {
      return tev::Err(d.place(tev_json::Error::custom("duplicate address-format key `" + *key + "`")));
    }
  }
  TEV_TRY(d.leave_object());
  TEV_TRY(d.finish());
  return table;
}

std::string_view table_text() { return internal::kAddressFormatsJson; }

Table checked_table(std::string_view text) {
  auto parsed = parse_table(text);
  // broken_table does not return, so the lines below run only with a parsed table.
  if (!parsed) broken_table(parsed.error().display());
  if (!parsed.value().contains("Default")) broken_table("it has no \"Default\" entry");
  return std::move(parsed).value();
}

int parse_count() { return g_parse_count.load(std::memory_order_acquire); }

const Table& PARSED_ADDRESSED_FORMAT_DATA() {
  // A function-local static: the first caller parses, concurrent first
  // callers wait; later calls read a guard and the pointer only.
  // A broken table panics inside the initialiser, so the static stays unset.
  static const Table* const table = [] {
    Table checked = checked_table(table_text());
    // Counted after the check: a broken table throws before this line and leaves the count at 0,
    // and the next caller tries again.
    g_parse_count.fetch_add(1, std::memory_order_acq_rel);
    // Not deleted at exit, so references handed out stay valid even while other statics are
    // destroyed.
    return new Table(std::move(checked));
  }();
  return *table;
}

}  // namespace address_formats_lookup_table

const AddressFormat& address_format_for_country(std::string_view country_code) {
  const auto& table = address_formats_lookup_table::PARSED_ADDRESSED_FORMAT_DATA();
  if (auto it = table.find(country_code); it != table.end()) return it->second;
  if (auto it = table.find("Default"); it != table.end()) return it->second;
  // checked_table already demands "Default", so this guards a broken rule; no return follows
  // because the call does not come back.
  address_formats_lookup_table::broken_table("Default country code address information is missing");
}

namespace {

std::optional<std::string_view> value_of_word(std::string_view word, std::optional<std::string_view> street,
                                              std::optional<std::string_view> city,
                                              std::optional<std::string_view> state,
                                              std::optional<std::string_view> country,
                                              std::optional<std::string_view> zip) {
  if (word == "Street") return street;
  if (word == "City") return city;
  if (word == "State") return state;
  if (word == "Country") return country;
  if (word == "ZIP") return zip;
  // An unknown word looks the same as a missing value, and the caller drops both.
  return std::nullopt;
}

}  // namespace

std::string address_value_by_country(std::optional<std::string_view> country_code,
                                     std::optional<std::string_view> street, std::optional<std::string_view> city,
                                     std::optional<std::string_view> state, std::optional<std::string_view> country,
                                     std::optional<std::string_view> zip, std::string_view separator) {
  // A missing code becomes the empty string, which takes the ordinary lookup and its fallback.
  const AddressFormat& entry = address_format_for_country(country_code.value_or(std::string_view()));
  if (!entry.format) return std::string();
  const std::string_view format = *entry.format;

  std::string out;
  // Five values have four joins, each a separator or a blank. This is only a size hint: a format
  // that repeats a word makes the string grow.
  out.reserve(street.value_or("").size() + city.value_or("").size() + state.value_or("").size() +
              country.value_or("").size() + zip.value_or("").size() + 4 * (separator.size() + 1));
  bool any_line = false;
  std::size_t line_start = 0;
  while (line_start < format.size()) {
    std::size_t line_end = format.find('\n', line_start);
    if (line_end == std::string_view::npos) line_end = format.size();
    std::string_view line = format.substr(line_start, line_end - line_start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // After a last line without a line feed this is past the end of the format, which ends the
    // loop.
    line_start = line_end + 1;

    bool line_open = false;
    std::size_t pos = tev::skip_white_space(line);
    while (pos < line.size()) {
      const std::size_t word_end = tev::find_white_space(line, pos);
      const std::string_view word = line.substr(pos, word_end - pos);
      pos = tev::skip_white_space(line, word_end);
      const std::optional<std::string_view> value = value_of_word(word, street, city, state, country, zip);
      if (!value || value->empty()) continue;
      // The joiner waits for a value that is present. With "Street\nCity State ZIP\nCountry", only
      // city C and country X, and separator ", ", the street line writes nothing, C comes first
      // without a separator, and X gives "C, X".
      if (line_open) {
        out += ' ';
      } else {
        if (any_line) out += separator;
        any_line = true;
        line_open = true;
      }
      out += *value;
    }
  }
  return out;
}

}  // namespace tev_field_format::address::address_formats
