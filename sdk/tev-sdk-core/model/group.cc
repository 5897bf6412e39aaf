#include "sdk/tev-sdk-core/model/group.h"

#include "sdk/tev-sdk-core/model/record_forms.h"

namespace tev_sdk_core::model::group {

namespace {
constexpr std::string_view kTypeSpellings[] = {"owners",      "administrators", "recovery",   "externalAccountManagers",
                                               "teamMembers", "userDefined",    "unsupported"};
constexpr std::string_view kStateSpellings[] = {"active", "deleted", "unsupported"};
}  // namespace

std::string_view spelling(GroupType type) { return internal::spelling_of(type, kTypeSpellings); }
void write_json(tev_json::Writer& w, GroupType type) { w.string(spelling(type)); }
std::string_view spelling(GroupState state) { return internal::spelling_of(state, kStateSpellings); }
void write_json(tev_json::Writer& w, GroupState state) { w.string(spelling(state)); }

void write_json(tev_json::Writer& w, const Group& group) {
  w.begin_object();
  w.field("id", group.id);
  w.field("title", group.title);
  w.field("description", group.description);
  w.field("groupType", group.group_type);
  w.field("state", group.state);
  w.field("vaultAccess", group.vault_access);
  w.end_object();
}

tev::Result<GroupGetParams, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<GroupGetParams>) {
  GroupGetParams p;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"GroupGetParams"},
                                tev_json::field("vaultPermissions", p.vault_permissions)));
  return p;
}

}  // namespace tev_sdk_core::model::group
