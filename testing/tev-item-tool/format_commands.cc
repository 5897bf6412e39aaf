/*
 * Turns JSON from stdin or command-line arguments into one display text, written as a JSON string.
 * The three commands validate their input first, then call the model's formatter, and finish in
 * json_string(); a failure comes back as the text to show. Argument counts are not checked here:
 * run_tool compares them with its command table before it calls a command, and month_year relies
 * on that when it indexes args.
 */
#include "testing/tev-item-tool/format_commands.h"

#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "foundation/tev-json/json_document.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "model/tev-field-format/address_formats.h"
#include "model/tev-field-format/month_year.h"
#include "model/tev-locale-util-item/subtitle.h"
#include "model/tev-model-item/item.h"

namespace tev_item_tool::format_commands {

namespace {

// An address as read from stdin. A member that is absent or null leaves its field empty, which the
// formatter receives as nullopt and not as an empty string.
struct AddressInput {
  std::optional<std::string> street;
  std::optional<std::string> city;
  std::optional<std::string> state;
  std::optional<std::string> country;
  std::optional<std::string> zip;
};

// The Tag parameter picks this overload when from_text is asked for an AddressInput. A member of
// the wrong type, such as {"city":5}, makes the whole read fail.
tev::Result<AddressInput, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<AddressInput>) {
  AddressInput a;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{.name = "AddressInput", .array_form = false},
                                tev_json::field("street", a.street), tev_json::field("city", a.city),
                                tev_json::field("state", a.state), tev_json::field("country", a.country),
                                tev_json::field("zip", a.zip)));
  return a;
}

// Adds the quotes and escapes, so a line break inside the text is printed as \n and the output
// stays on one line.
CommandResult json_string(const std::string& text) {
  auto out = tev_json::to_json_string(text);
  if (!out.has_value()) return tev::Err(out.error().display());
  return std::move(out).value();
}

// The view borrows the string's storage, so the optional passed in must outlive it. In address()
// it points into the parsed input, which lives until the function returns.
std::optional<std::string_view> view(const std::optional<std::string>& s) {
  return s ? std::optional<std::string_view>(*s) : std::nullopt;
}

template <class I>
std::optional<I> parse_unsigned(const std::string& text) {
  I value{};
  // from_chars skips no leading spaces and takes no plus sign, and for unsigned types no minus
  // sign either. It reports overflow through ec, so "256" fails for an 8-bit type; for "12x" it
  // succeeds but stops at the "x", which the ptr test catches. Empty text fails as well.
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// A member of the fixture that must be an object, shared as a stored document.
tev::Result<std::shared_ptr<const tev_json::Json>, std::string> document_member(const tev_json::Json& fixture,
                                                                                  const char* key) {
  const auto it = fixture.find(key);
  if (it == fixture.end() || !it->is_object()) return tev::Err(std::string("\"") + key + "\" must be an object");
  // Copies the member, so the shared document does not depend on the parsed fixture staying alive.
  return std::make_shared<const tev_json::Json>(*it);
}

}  // namespace

CommandResult subtitle(const std::vector<std::string>&, std::string_view input) {
  auto doc = tev_json::Document::parse(input);
  if (!doc.has_value()) return tev::Err(doc.error().display());
  const tev_json::Json& fixture = doc.value().json();
  if (!fixture.is_object()) return tev::Err(std::string("the input must be a JSON object"));
  const auto template_uuid = fixture.find("templateUuid");
  if (template_uuid == fixture.end() || !template_uuid->is_string()) {
    return tev::Err(std::string("\"templateUuid\" must be a string"));
  }
  const auto created_at = fixture.find("createdAt");
  if (created_at == fixture.end() || !created_at->is_number_integer()) {
    return tev::Err(std::string("\"createdAt\" must be an integer"));
  }
  // On failure the macro returns document_member's message from this function, so a missing
  // "overview" is reported before a missing "details".
  TEV_ASSIGN_OR_RETURN(std::shared_ptr<const tev_json::Json> overview, document_member(fixture, "overview"));
  TEV_ASSIGN_OR_RETURN(std::shared_ptr<const tev_json::Json> details, document_member(fixture, "details"));
  tev_model_item::ItemMetadata metadata;
  metadata.category = tev_vq_schema::categories::Category::from(template_uuid->get<std::string>());
  metadata.created_at = created_at->get<std::int64_t>();
  const tev_model_item::Item item =
      tev_model_item::Item::from_stored_documents(std::move(metadata), std::move(overview), std::move(details));
  return json_string(tev_locale_util::item::compute_subtitle_wasm(item));
}

// Parts that are missing leave no stray separators: {"city":"Springfield"} alone gives
// "Springfield".
CommandResult address(const std::vector<std::string>&, std::string_view input) {
  auto a = tev_json::from_text<AddressInput>(input);
  if (!a.has_value()) return tev::Err(a.error().display());
  const AddressInput& in = a.value();
  // The callers pass the address's own country as both the code and the value.
  return json_string(tev_field_format::address::address_formats::address_value_by_country(
      view(in.country), view(in.street), view(in.city), view(in.state), view(in.country), view(in.zip), ", "));
}

// The only limits set here are those of the integer types, so a month of 13 is passed on to the
// formatter. When both arguments are bad, the month is the one reported.
CommandResult month_year(const std::vector<std::string>& args, std::string_view) {
  const std::optional<std::uint8_t> month = parse_unsigned<std::uint8_t>(args[0]);
  const std::optional<std::uint16_t> year = parse_unsigned<std::uint16_t>(args[1]);
  if (!month) return tev::Err("MONTH must be a number from 0 to 255, not \"" + args[0] + "\"");
  if (!year) return tev::Err("YEAR must be a number from 0 to 65535, not \"" + args[1] + "\"");
  return json_string(tev_field_format::month_year::format_month_year(*month, *year));
}

}  // namespace tev_item_tool::format_commands
