// A new host record from the host's creation parameters, its files uploaded.
#include <optional>
#include <utility>

#include "foundation/tev-now/now.h"
#include "foundation/tev-uuid/short_uuid.h"
#include "sdk/tev-sdk-core/item_api_error.h"
#include "sdk/tev-sdk-core/model/item_conversion.h"

namespace tev_sdk_core::model::item {

namespace {

// A clock reading as a UTC timestamp (nanoseconds kept); a clock outside the
// writable years gives Internal.
tev::Result<tev_time::Rfc3339Timestamp, Error> timestamp(tev_now::SystemTime time) {
  const std::int64_t nanos = time.time_since_epoch().count();
  std::int64_t seconds = nanos / 1'000'000'000;
  std::int64_t fraction = nanos % 1'000'000'000;
  if (fraction < 0) {
    fraction += 1'000'000'000;
    --seconds;
  }
  auto out = tev_time::Rfc3339Timestamp::from_unix(seconds, static_cast<std::uint32_t>(fraction));
  if (!out.has_value()) return tev::Err(Error::internal("failed to convert to UTC"));
  return std::move(out).value();
}

}  // namespace

tev_async::Task<tev::Result<CreatedItem, Error>> from_create_params(ItemCreateParams params, FileUploader& uploader) {
  std::optional<tev_uuid::Uuid<tev_uuid::Item>> id = tev_uuid::short_uuid_typed<tev_uuid::Item>();
  if (!id.has_value()) co_return tev::Err(Error::internal("failed to generate item uuid"));
  params = std::move(params).repaired();
  if (auto valid = params.validate(); !valid.has_value()) {
    co_return tev::Err(Error::invalid_configuration(valid.error()));
  }

  std::vector<tev_model_item::DocumentAttributes> uploaded;
  std::vector<ItemFile> files;
  if (params.files.has_value()) {
    uploaded.reserve(params.files->size() + 1);
    files.reserve(params.files->size());
    for (FileCreateParams& file : *params.files) {
      UploadResult result = co_await uploader.upload_file(std::move(file.name), std::move(file.content));
      if (!result.has_value()) co_return tev::Err(error_from_item_api(result.error()));
      uploaded.push_back(result.value());
      auto converted = ItemFile::from_internal(result.value(), std::move(file.section_id), std::move(file.field_id));
      if (!converted.has_value()) co_return tev::Err(Error::internal(converted.error()));
      files.push_back(std::move(converted).value());
    }
  }
  std::optional<FileAttributes> document;
  if (params.document.has_value()) {
    UploadResult result =
        co_await uploader.upload_file(std::move(params.document->name), std::move(params.document->content));
    if (!result.has_value()) co_return tev::Err(error_from_item_api(result.error()));
    uploaded.push_back(result.value());
    auto converted = FileAttributes::from_internal(result.value());
    if (!converted.has_value()) co_return tev::Err(Error::internal(converted.error()));
    document = std::move(converted).value();
  }

  Item item;
  item.id = std::move(*id);
  item.title = std::move(params.title);
  item.category = params.category;
  item.vault_id = std::move(params.vault_id);
  item.fields = std::move(params.fields).value_or(std::vector<ItemField>());
  item.sections = std::move(params.sections).value_or(std::vector<ItemSection>());
  item.notes = std::move(params.notes).value_or(std::string());
  item.tags = std::move(params.tags).value_or(std::vector<std::string>());
  item.websites = std::move(params.websites).value_or(std::vector<Website>());
  item.files = std::move(files);
  item.document = std::move(document);
  const tev_now::SystemTime created = tev_now::now();
  const tev_now::SystemTime updated = tev_now::now();
  auto created_at = timestamp(created);
  if (!created_at.has_value()) co_return tev::Err(std::move(created_at).error());
  auto updated_at = timestamp(updated);
  if (!updated_at.has_value()) co_return tev::Err(std::move(updated_at).error());
  item.created_at = std::move(created_at).value();
  item.updated_at = std::move(updated_at).value();
  item.version = 0;
  co_return CreatedItem{std::move(item), std::move(uploaded)};
}

}  // namespace tev_sdk_core::model::item
