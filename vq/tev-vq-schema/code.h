// The server's one-character codes: a JSON string that is exactly one known
// code names it, every other text is the enumeration's catch-all (its last
// value, `Unsupported`); the one-member form {"A": null} is read too. Any
// other JSON value fails.
#ifndef TEV_VQ_TEV_VQ_SCHEMA_CODE_H_
#define TEV_VQ_TEV_VQ_SCHEMA_CODE_H_

#include <cstddef>
#include <span>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"

namespace tev_vq_schema {

// `codes` holds the known codes in the order of the enumeration's values;
// the catch-all is the value after the last code.
template <class E>
tev::Result<E, tev_json::Error> read_code(tev_json::Deserializer& d, std::string_view enum_name,
                                          std::span<const std::string_view> codes) {
  tev_json::Variants variants{enum_name, codes, codes.size()};
  TEV_ASSIGN_OR_RETURN(std::size_t index, tev_json::read_unit_enum(d, variants));
  return static_cast<E>(index);
}

}  // namespace tev_vq_schema

#endif  // TEV_VQ_TEV_VQ_SCHEMA_CODE_H_
