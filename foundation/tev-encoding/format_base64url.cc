/*
 * Maps an optional byte string to a JSON value and back through the Base64url functions, with
 * absence standing for null.
 */
#include "foundation/tev-encoding/format_base64url.h"

namespace tev_encoding::format::base64url {

void serialize(const std::optional<Bytes>& bytes, tev_json::Writer& w) {
  if (!bytes.has_value()) {
    w.null();
    return;
  }
  w.string(tev_encoding::base64url(*bytes));
}

tev::Result<std::optional<Bytes>, tev_json::Error> deserialize(tev_json::Deserializer& d) {
  TEV_ASSIGN_OR_RETURN(std::optional<std::string> text, tev_json::read<std::optional<std::string>>(d));
  if (!text.has_value()) return std::optional<Bytes>();
  auto decoded = from_base64url(*text);
  // Only this decode failure is swallowed; a reader error has already returned through the macro
  // above.
  if (!decoded.has_value()) return std::optional<Bytes>();
  return std::optional<Bytes>(std::move(decoded).value());
}

}  // namespace tev_encoding::format::base64url
