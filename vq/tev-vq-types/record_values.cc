#include "vq/tev-vq-types/record_values.h"

#include <utility>

#include "foundation/tev-json/json_record.h"

namespace tev_vq_types {

tev::Result<tev_time::Rfc3339Timestamp, tev_json::Error> read_timestamp(tev_json::Deserializer& d) {
  TEV_ASSIGN_OR_RETURN(std::string text, tev_json::read<std::string>(d));
  auto parsed = tev_time::Rfc3339Timestamp::parse(text);
  if (!parsed.has_value()) return tev::Err(tev_json::Error::custom(parsed.error().message()));
  return std::move(parsed).value();
}

tev::Result<tev_url::Url, tev_json::Error> read_absolute_url(tev_json::Deserializer& d) {
  TEV_ASSIGN_OR_RETURN(std::string text, tev_json::read<std::string>(d));
  auto parsed = tev_url::Url::parse(text);
  if (!parsed.has_value()) {
    return tev::Err(d.place(tev_json::Error::invalid_value(tev_json::Unexpected::string(text),
                                                           tev_url::message(parsed.error()))));
  }
  return std::move(parsed).value();
}

tev::Result<std::vector<std::string>, tev_json::Error> read_comma_separated(tev_json::Deserializer& d) {
  TEV_ASSIGN_OR_RETURN(tev_json::Peek next, d.peek());
  if (next != tev_json::Peek::String) return tev::Err(d.invalid_type("a string containing a comma-separated list of things"));
  TEV_ASSIGN_OR_RETURN(std::string text, d.read_string());
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) {
      pieces.emplace_back(text.substr(start));
      return pieces;
    }
    pieces.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

}  // namespace tev_vq_types
