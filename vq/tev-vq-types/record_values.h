// Value readers shared by the server records: RFC 3339 date-times with their
// offsets, absolute URLs, and comma-separated lists in one string.
#ifndef TEV_VQ_TEV_VQ_TYPES_RECORD_VALUES_H_
#define TEV_VQ_TEV_VQ_TYPES_RECORD_VALUES_H_

#include <string>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-time/rfc3339.h"
#include "foundation/tev-url/url.h"

namespace tev_vq_types {

// A JSON string holding an RFC 3339 date-time with an offset (kept); text
// that does not parse is a data error with the parser's message.
tev::Result<tev_time::Rfc3339Timestamp, tev_json::Error> read_timestamp(tev_json::Deserializer& d);

// A JSON string holding an absolute URL; text the parser refuses is the
// invalid-value error quoting the text, with the parser's message as what was
// expected.
tev::Result<tev_url::Url, tev_json::Error> read_absolute_url(tev_json::Deserializer& d);

// A JSON string split at every "," (nothing trimmed, empty pieces kept; the
// empty string gives one empty piece).
tev::Result<std::vector<std::string>, tev_json::Error> read_comma_separated(tev_json::Deserializer& d);

}  // namespace tev_vq_types

#endif  // TEV_VQ_TEV_VQ_TYPES_RECORD_VALUES_H_
