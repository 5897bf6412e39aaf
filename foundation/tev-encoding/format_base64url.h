// JSON field helpers for optional byte strings carried as Base64url text.
//
//   serialize:   absent -> null; present -> a JSON string of base64url(bytes).
//                The key is written by the caller.
//   deserialize: null -> absent; a JSON string -> its from_base64url bytes, or
//                absent (without error) when the text does not decode. Other
//                JSON types fail with the reader's type error, malformed JSON
//                with the reader's own error.
#ifndef TEV_FOUNDATION_TEV_ENCODING_FORMAT_BASE64URL_H_
#define TEV_FOUNDATION_TEV_ENCODING_FORMAT_BASE64URL_H_

#include <optional>

#include "foundation/tev-base/result.h"
#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"

namespace tev_encoding::format::base64url {

void serialize(const std::optional<Bytes>& bytes, tev_json::Writer& w);

[[nodiscard]] tev::Result<std::optional<Bytes>, tev_json::Error> deserialize(tev_json::Deserializer& d);

}  // namespace tev_encoding::format::base64url

#endif  // TEV_FOUNDATION_TEV_ENCODING_FORMAT_BASE64URL_H_
