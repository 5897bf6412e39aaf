// A user's type and state codes, as the user records carry them.
#ifndef TEV_VQ_TEV_VQ_SCHEMA_USER_H_
#define TEV_VQ_TEV_VQ_SCHEMA_USER_H_

#include <cstdint>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"

namespace tev_vq_schema::user {

enum class UserType : std::uint8_t { R, S, G, Unsupported };
// "1" to "5" are Code1 to Code5.
enum class UserState : std::uint8_t { P, A, S, D, M, Code1, Code2, R, V, T, Code3, Code4, Code5, X, Z, Unsupported };

tev::Result<UserType, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<UserType>);
tev::Result<UserState, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<UserState>);

}  // namespace tev_vq_schema::user

#endif  // TEV_VQ_TEV_VQ_SCHEMA_USER_H_
