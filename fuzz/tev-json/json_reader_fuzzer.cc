// Reads arbitrary bytes as JSON. Findings: a crash, a sanitizer report, or a
// broken invariant of the reader:
// - a text that reads also skips (skipping checks form only);
// - what was read writes, and the written text reads back as the same value;
// - a failure always carries a position within the text;
// - reading straight into a document agrees with reading a Value and converting it;
// - a tentative skip succeeds exactly where reading does, and ends where it ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/tev-json/json_document.h"
#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto value = tev_json::parse(text);

  auto direct = tev_json::Document::parse(text);
  if (direct.has_value() != value.has_value()) std::abort();
  if (!direct.has_value() && !(direct.error() == value.error())) std::abort();

  tev_json::TextDeserializer skipper(text);
  auto skipped = skipper.skip();
  if (skipped.has_value()) skipped = skipper.finish();

  {
    tev_json::TextDeserializer reader(text);
    const bool read = reader.read_value().has_value();
    tev_json::TextDeserializer strict(text);
    const tev_json::TextDeserializer::TentativeScope tentative(strict);
    if (strict.skip().has_value() != read) std::abort();
    if (read && strict.offset() != reader.offset()) std::abort();
  }

  if (!value.has_value()) {
    if (!value.error().placed()) std::abort();
    if (value.error().line() > size + 1 || value.error().column() > size) std::abort();
    (void)tev_json::from_text<std::vector<std::string>>(text);
    return 0;
  }
  if (!skipped.has_value()) std::abort();

  tev_json::Writer w;
  w.value(value.value());
  auto written = std::move(w).finish();
  if (!written.has_value()) std::abort();
  auto again = tev_json::parse(written.value());
  if (!again.has_value() || !(again.value() == value.value())) std::abort();

  auto doc = tev_json::Document::from_value(value.value());
  if (!(doc == direct.value())) std::abort();
  if (!doc.dump().has_value()) std::abort();
  return 0;
}
