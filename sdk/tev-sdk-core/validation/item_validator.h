// The checks every item a host hands in passes before anything is sent:
// one validator over a borrowed view of the item (an `Item` or the
// parameters of a new one), collecting every problem as a message.
#ifndef TEV_SDK_TEV_SDK_CORE_VALIDATION_ITEM_VALIDATOR_H_
#define TEV_SDK_TEV_SDK_CORE_VALIDATION_ITEM_VALIDATOR_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "sdk/tev-sdk-core/model/item_category.h"
#include "sdk/tev-sdk-core/model/item_field.h"
#include "sdk/tev-sdk-core/model/item_section.h"
#include "sdk/tev-sdk-core/model/item_website.h"
#include "sdk/tev-sdk-errors/validation_errors.h"

namespace tev_sdk_core::validation::item {

// One attached file, as the validator sees it.
struct FileOverview {
  std::string section_id;
  std::string field_id;
  std::string name;
};

struct ItemValidator {
  model::item_category::ItemCategory category = model::item_category::ItemCategory::Login;
  std::span<const model::item_field::ItemField> fields;
  std::span<const model::item_section::ItemSection> sections;
  std::span<const FileOverview> files;
  std::string_view vault_id;  // as the host gave it, not yet parsed
  std::span<const std::string> tags;
  std::span<const model::item_website::Website> websites;
  std::optional<std::string_view> document_name;  // none: no document attached

  // Every problem, in check order: vault id, category, tags, SSH key
  // fields, dates, structure (field types, ids, sections, references),
  // websites, file and field ids, files and document, month-years, addresses.
  tev::Result<void, tev_sdk_errors::ValidationErrors> validate() const;
};

// Every character alphabetic or numeric (Unicode Alphabetic, or the
// general categories Nd, Nl, No), or one of "-", "_", "." and U+0020. The
// empty id is valid.
bool is_valid_field_and_section_uuid(std::string_view id);

}  // namespace tev_sdk_core::validation::item

#endif  // TEV_SDK_TEV_SDK_CORE_VALIDATION_ITEM_VALIDATOR_H_
