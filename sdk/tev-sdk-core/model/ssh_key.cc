#include "sdk/tev-sdk-core/model/ssh_key.h"

#include <span>

#include "ssh/tev-ssh-keys/private_key.h"

namespace tev_sdk_core::model::ssh_key {

tev::Result<SshKeyAttributes, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                         tev_json::Tag<SshKeyAttributes>) {
  SshKeyAttributes a;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"SshKeyAttributes"}, tev_json::field("publicKey", a.public_key),
                                tev_json::field("fingerprint", a.fingerprint),
                                tev_json::field("keyType", a.key_type)));
  return a;
}

void write_json(tev_json::Writer& w, const SshKeyAttributes& attributes) {
  w.begin_object();
  w.field("publicKey", attributes.public_key);
  w.field("fingerprint", attributes.fingerprint);
  w.field("keyType", attributes.key_type);
  w.end_object();
}

SshKeyAttributes SshKeyAttributes::from_internal(tev_model_item_types::SshKeyMetadata metadata) {
  SshKeyAttributes attributes;
  attributes.public_key = std::move(metadata.public_key);
  attributes.fingerprint = std::move(metadata.fingerprint);
  const tev_model_item_types::SshKeyType type = metadata.key_type;
  attributes.key_type = type.is_rsa() ? "RSA, " + std::to_string(type.rsa_bits()) + "-bit" : "Ed25519";
  return attributes;
}

tev::Result<tev_model_item_types::SshKeyMetadata, Error> derive_ssh_key_attributes(std::string private_key) {
  using tev_ssh_keys::private_key::PrivateKey;
  using tev_ssh_keys::private_key::SshKeyType;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(private_key.data());
  auto key = PrivateKey::from_pem(std::span<const std::uint8_t>(bytes, private_key.size()), std::nullopt);
  if (!key.has_value()) return tev::Err(Error::parsing_private_key());
  const tev_ssh_keys::public_key::PublicKey public_key = key.value().public_key();
  tev_model_item_types::SshKeyMetadata metadata;
  switch (key.value().key_type()) {
    case SshKeyType::Rsa2048: metadata.key_type = tev_model_item_types::SshKeyType::rsa(2048); break;
    case SshKeyType::Rsa3072: metadata.key_type = tev_model_item_types::SshKeyType::rsa(3072); break;
    case SshKeyType::Rsa4096: metadata.key_type = tev_model_item_types::SshKeyType::rsa(4096); break;
    case SshKeyType::Ed25519: metadata.key_type = tev_model_item_types::SshKeyType::ed25519(); break;
  }
  metadata.public_key = public_key.to_string();
  metadata.fingerprint = public_key.fingerprint();
  metadata.private_key = std::move(private_key);
  return metadata;
}

}  // namespace tev_sdk_core::model::ssh_key
