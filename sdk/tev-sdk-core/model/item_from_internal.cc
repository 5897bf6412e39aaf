// A decrypted item of the item model into the host record.
#include <limits>
#include <utility>

#include "sdk/tev-sdk-core/model/item_conversion.h"

namespace tev_sdk_core::model::item {

namespace {

// The first and last second the timestamp writer can render (years 0 to 9999).
constexpr std::int64_t kFirstWritableSecond = -62167219200;
constexpr std::int64_t kLastWritableSecond = 253402300799;

tev::Result<tev_time::Rfc3339Timestamp, Error> utc_time(std::int64_t seconds) {
  if (seconds < kFirstWritableSecond || seconds > kLastWritableSecond) {
    return tev::Err(Error::internal("failed to convert to UTC"));
  }
  auto time = tev_time::Rfc3339Timestamp::from_unix(seconds);
  if (!time.has_value()) return tev::Err(Error::internal("failed to convert to UTC"));
  return std::move(time).value();
}

}  // namespace

tev::Result<Item, Error> from_internal(const tev_model_item::Item& item,
                                       const tev_uuid::Uuid<tev_uuid::Vault>& vault_id) {
  Item out;
  out.category = item_category::from_server_category(item.metadata.category);
  for (const tev_model_item::Section& section : item.details.sections) {
    out.sections.push_back(ItemSection{section.name, section.title});
  }

  if (out.category == ItemCategory::Login) {
    for (const tev_model_item::LoginField& field : item.details.login_fields) {
      if (field.designation == "username" || field.designation == "password") {
        out.fields.push_back(ItemField::from_login_field(field));
      }
    }
  } else if (out.category == ItemCategory::Password) {
    out.fields.push_back(ItemField::from_password_string(item.details.password.value_or(std::string())));
  }
  for (const tev_model_item::Section& section : item.details.sections) {
    for (const tev_model_item::SectionField& field : section.fields) {
      if (auto converted = ItemField::from_internal_section_field(field, section.name)) {
        out.fields.push_back(std::move(*converted));
      }
    }
  }

  if (out.category == ItemCategory::Login || out.category == ItemCategory::Password) {
    for (tev_model_item::ItemUrl& entry : item.overview.get_item_urls()) {
      out.websites.push_back(Website::from_internal(std::move(entry)));
    }
  }

  if (item.details.document.has_value()) {
    auto document = FileAttributes::from_internal(*item.details.document);
    if (!document.has_value()) return tev::Err(Error::internal(document.error()));
    out.document = std::move(document).value();
  }
  for (const tev_model_item::Section& section : item.details.sections) {
    for (const tev_model_item::SectionField& field : section.fields) {
      const auto* file = field.value.get_if<tev_model_item::SectionFieldValue::File>();
      if (file == nullptr || !file->attributes.has_value()) continue;
      auto converted = ItemFile::from_internal(*file->attributes, section.name, field.id);
      if (!converted.has_value()) return tev::Err(Error::internal(converted.error()));
      out.files.push_back(std::move(converted).value());
    }
  }

  out.id = item.metadata.id;
  out.vault_id = vault_id;
  out.title = item.overview.title;
  out.tags = item.overview.tags;
  out.notes = item.details.notes.value_or(std::string());

  if (item.metadata.version < 0 || item.metadata.version > std::numeric_limits<std::uint32_t>::max()) {
    return tev::Err(Error::internal("failed to convert item metadata version to u32"));
  }
  out.version = static_cast<std::uint32_t>(item.metadata.version);
  TEV_ASSIGN_OR_RETURN(out.created_at, utc_time(item.metadata.created_at));
  TEV_ASSIGN_OR_RETURN(out.updated_at, utc_time(item.metadata.updated_at));
  return out;
}

}  // namespace tev_sdk_core::model::item
