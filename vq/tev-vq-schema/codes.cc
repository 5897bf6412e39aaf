/*
 * Reads the account and user codes, each from its own table, through the shared read_code. The
 * position of a code in its table becomes the enumeration value, so the two orders must match.
 */
#include "vq/tev-vq-schema/account.h"
#include "vq/tev-vq-schema/code.h"
#include "vq/tev-vq-schema/user.h"

namespace tev_vq_schema {

namespace account {
namespace {
// "F" at index 1 becomes AccountType::F; an unknown text gets index 3, Unsupported.
constexpr std::string_view kAccountTypes[] = {"I", "F", "B"};
constexpr std::string_view kAccountStates[] = {"R", "A", "S", "D", "X", "Z"};
}  // namespace

tev::Result<AccountType, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<AccountType>) {
  return read_code<AccountType>(d, "AccountType", kAccountTypes);
}
tev::Result<AccountState, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<AccountState>) {
  return read_code<AccountState>(d, "AccountState", kAccountStates);
}
}  // namespace account

namespace user {
namespace {
constexpr std::string_view kUserTypes[] = {"R", "S", "G"};
// The same letter may sit elsewhere in another table: "S" is index 2 here but 1 in kUserTypes.
constexpr std::string_view kUserStates[] = {"P", "A", "S", "D", "M", "1", "2", "R", "V", "T", "3", "4", "5", "X", "Z"};
}  // namespace

tev::Result<UserType, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<UserType>) {
  return read_code<UserType>(d, "UserType", kUserTypes);
}
tev::Result<UserState, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<UserState>) {
  return read_code<UserState>(d, "UserState", kUserStates);
}
}  // namespace user

}  // namespace tev_vq_schema
