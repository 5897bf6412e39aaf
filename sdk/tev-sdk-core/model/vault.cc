#include "sdk/tev-sdk-core/model/vault.h"

#include <limits>

#include "sdk/tev-sdk-core/model/record_forms.h"

namespace tev_sdk_core::model::vault {

namespace {
constexpr std::string_view kVaultTypeSpellings[] = {"personal", "everyone", "transfer", "userCreated", "unsupported"};
constexpr std::string_view kAccessorTypeSpellings[] = {"user", "group"};

// The members the two vault records share, in their common order.
void write_vault_head(tev_json::Writer& w, std::string_view id, const std::string& title,
                      const std::string& description, VaultType type, std::uint32_t active_item_count,
                      std::uint32_t content_version, std::uint32_t attribute_version) {
  w.field("id", id);
  w.field("title", title);
  w.field("description", description);
  w.field("vaultType", type);
  w.field("activeItemCount", active_item_count);
  w.field("contentVersion", content_version);
  w.field("attributeVersion", attribute_version);
}
}  // namespace

std::string_view spelling(VaultType type) { return internal::spelling_of(type, kVaultTypeSpellings); }
void write_json(tev_json::Writer& w, VaultType type) { w.string(spelling(type)); }
std::string_view spelling(VaultAccessorType type) { return internal::spelling_of(type, kAccessorTypeSpellings); }
void write_json(tev_json::Writer& w, VaultAccessorType type) { w.string(spelling(type)); }

tev::Result<std::uint32_t, Error> permissions_from_acl(std::uint64_t acl) {
  if (acl > std::numeric_limits<std::uint32_t>::max()) return tev::Err(Error::internal("u64 value exceeds u32::MAX"));
  return static_cast<std::uint32_t>(acl);
}

tev::Result<tev_time::Rfc3339Timestamp, Error> utc_timestamp(std::int64_t unix_seconds) {
  auto t = tev_time::Rfc3339Timestamp::from_unix(unix_seconds);
  if (!t.has_value()) return tev::Err(Error::internal("failed to convert to UTC"));
  return t.value();
}

void write_json(tev_json::Writer& w, const VaultAccess& access) {
  w.begin_object();
  w.field("vaultUuid", access.vault_uuid);
  w.field("accessorType", access.accessor_type);
  w.field("accessorUuid", access.accessor_uuid);
  w.field("permissions", access.permissions);
  w.end_object();
}

void write_json(tev_json::Writer& w, const VaultOverview& o) {
  w.begin_object();
  write_vault_head(w, o.id.as_str(), o.title, o.description, o.vault_type, o.active_item_count, o.content_version,
                   o.attribute_version);
  internal::write_timestamp(w, "createdAt", o.created_at);
  internal::write_timestamp(w, "updatedAt", o.updated_at);
  w.end_object();
}

void write_json(tev_json::Writer& w, const Vault& v) {
  w.begin_object();
  write_vault_head(w, v.id, v.title, v.description, v.vault_type, v.active_item_count, v.content_version,
                   v.attribute_version);
  w.field("access", v.access);
  w.end_object();
}

bool decrypts_details(const std::optional<VaultListParams>& params) {
  return !params.has_value() || params->decrypt_details.value_or(false);
}

tev::Result<void, tev_sdk_errors::ValidationErrors> GroupAccess::validate() const {
  if (permissions != 0) return {};
  return tev::Err(tev_sdk_errors::ValidationErrors::new_with_message(
      "assigned permissions for group " + group_id.to_string() + " can't be 0"));
}

tev::Result<VaultListParams, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<VaultListParams>) {
  VaultListParams p;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"VaultListParams"},
                                tev_json::field("decryptDetails", p.decrypt_details)));
  return p;
}

tev::Result<VaultGetParams, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<VaultGetParams>) {
  VaultGetParams p;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"VaultGetParams"}, tev_json::field("accessors", p.accessors)));
  return p;
}

tev::Result<VaultCreateParams, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                          tev_json::Tag<VaultCreateParams>) {
  VaultCreateParams p;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"VaultCreateParams"}, tev_json::field("title", p.title),
                                tev_json::field("description", p.description),
                                tev_json::field("allowAdminsAccess", p.allow_admins_access)));
  return p;
}

tev::Result<VaultUpdateParams, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                          tev_json::Tag<VaultUpdateParams>) {
  VaultUpdateParams p;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"VaultUpdateParams"}, tev_json::field("title", p.title),
                                tev_json::field("description", p.description)));
  return p;
}

tev::Result<GroupAccess, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<GroupAccess>) {
  GroupAccess a;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"GroupAccess"}, tev_json::field("groupId", a.group_id),
                                tev_json::field("permissions", a.permissions)));
  return a;
}

tev::Result<GroupVaultAccess, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                         tev_json::Tag<GroupVaultAccess>) {
  GroupVaultAccess a;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"GroupVaultAccess"}, tev_json::field("vaultId", a.vault_id),
                                tev_json::field("groupId", a.group_id), tev_json::field("permissions", a.permissions)));
  return a;
}

}  // namespace tev_sdk_core::model::vault
