#include "sdk/tev-sdk-secret-reference/field_attribute.h"

#include <span>
#include <utility>

#include "crypto/tev-primitives/digest.h"
#include "foundation/tev-now/now.h"
#include "foundation/tev-totp/totp.h"
#include "model/tev-model-item/section_field_value.h"
#include "ssh/tev-ssh-keys/private_key.h"

namespace tev_sdk_secret_reference {

namespace {

using tev_model_item::SectionFieldValue;

// The section field's value of the wanted kind, or null.
template <class Kind>
const Kind* section_value(const fields::ItemField& field) {
  const auto* section = std::get_if<fields::ItemField::Section>(&field.value);
  return section == nullptr ? nullptr : section->field.value.get_if<Kind>();
}

tev::Result<tev::SecretString, Error> one_time_code(const fields::ItemField& field) {
  const auto* totp = section_value<SectionFieldValue::Totp>(field);
  if (totp == nullptr) return tev::Err(Error::incompatible_totp_query_parameter_field());
  const std::int64_t now = tev_now::now_in_seconds_signed();
  auto code = tev_totp::generate_totp(totp->text, now < 0 ? 0 : static_cast<std::uint64_t>(now));
  if (!code.has_value()) return tev::Err(Error::unable_to_generate_totp_code(code.error()));
  return tev::SecretString(code->code);
}

tev::Result<tev::SecretString, Error> openssh_document(const fields::ItemField& field, const ItemId& item_id) {
  const auto* key = section_value<SectionFieldValue::SshKey>(field);
  if (key == nullptr) return tev::Err(Error::incompatible_ssh_key_query_parameter_field());
  const std::uint32_t check = openssh_check_value(item_id.as_str());
  const std::string& pem = key->private_key;
  auto parsed = tev_ssh_keys::private_key::PrivateKey::from_pem(
      std::span(reinterpret_cast<const std::uint8_t*>(pem.data()), pem.size()), std::nullopt);
  if (!parsed.has_value()) return tev::Err(Error::unable_to_parse_private_key());
  auto document = parsed->to_openssh_pem(std::nullopt, check);
  if (!document.has_value()) return tev::Err(Error::unable_to_format_private_key_to_openssh());
  return std::move(document).value();
}

}  // namespace

std::uint32_t openssh_check_value(std::string_view item_id) {
  const auto digest = tev_primitives::digest::digest(
      tev_primitives::digest::SHA256,
      std::span(reinterpret_cast<const std::uint8_t*>(item_id.data()), item_id.size()));
  const auto bytes = digest.as_bytes();
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         std::uint32_t{bytes[3]};
}

tev::Result<tev::SecretString, Error> compute_field_attribute(SecretReferenceAttribute attribute,
                                                              const fields::ItemField& field, const ItemId& item_id) {
  switch (attribute) {
    case SecretReferenceAttribute::Totp: return one_time_code(field);
    case SecretReferenceAttribute::OpenSshFormat: break;
  }
  return openssh_document(field, item_id);
}

}  // namespace tev_sdk_secret_reference
