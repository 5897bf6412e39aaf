#include "vq/tev-vq-types/vault_creation.h"

#include <utility>

#include "vq/tev-vq-types/record_values.h"

namespace tev_vq_types::vault {

void write_json(tev_json::Writer& w, const VaultCreationRequest& request) {
  w.begin_object();
  w.field("uuid", request.uuid);
  w.field("type", request.type);
  w.field("encAttrs", request.enc_attrs);
  w.field("access", request.access);
  w.end_object();
}

void write_json(tev_json::Writer& w, const VaultUpdateRequest& request) {
  w.begin_object();
  w.field("uuid", request.uuid);
  w.field("type", request.type);
  w.field("encAttrs", request.enc_attrs);
  w.field("attrVersion", request.attr_version);
  w.end_object();
}

}  // namespace tev_vq_types::vault

namespace tev_vq_types::vault::preflight {

tev::Result<PreflightVaultIcon, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                           tev_json::Tag<PreflightVaultIcon>) {
  std::optional<tev_url::Url> url;
  std::string description;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"PreflightVaultIcon", true},
                                tev_json::required_field("url", url, read_absolute_url),
                                tev_json::field("description", description)));
  return PreflightVaultIcon{std::move(*url), std::move(description)};
}

tev::Result<PreflightIconSet, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<PreflightIconSet>) {
  PreflightIconSet s;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"PreflightIconSet", true}, tev_json::field("version", s.version),
                                tev_json::field("icons", s.icons)));
  return s;
}

tev::Result<VaultCreationPreflightData, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                                   tev_json::Tag<VaultCreationPreflightData>) {
  VaultCreationPreflightData p;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"VaultCreationPreflightData"},
                                tev_json::field("mandatoryGroupUuids", p.mandatory_group_uuids),
                                tev_json::field("adminGroupUuids", p.admin_group_uuids),
                                tev_json::field("enableAdminGroupsByDefault", p.enable_admin_groups_by_default),
                                tev_json::field("iconSet", p.icon_set)));
  return p;
}

}  // namespace tev_vq_types::vault::preflight
