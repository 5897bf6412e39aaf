// The account's type and state codes of the account attributes reply.
#ifndef TEV_VQ_TEV_VQ_SCHEMA_ACCOUNT_H_
#define TEV_VQ_TEV_VQ_SCHEMA_ACCOUNT_H_

#include <cstdint>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"

namespace tev_vq_schema::account {

enum class AccountType : std::uint8_t { I, F, B, Unsupported };
enum class AccountState : std::uint8_t { R, A, S, D, X, Z, Unsupported };

tev::Result<AccountType, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<AccountType>);
tev::Result<AccountState, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<AccountState>);

}  // namespace tev_vq_schema::account

#endif  // TEV_VQ_TEV_VQ_SCHEMA_ACCOUNT_H_
