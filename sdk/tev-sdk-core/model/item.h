// The whole item as hosts see it, what they hand in to create one, and the
// check of id texts given by hosts.
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-time/rfc3339.h"
#include "foundation/tev-uuid/uuid.h"
#include "sdk/tev-sdk-core/model/item_category.h"
#include "sdk/tev-sdk-core/model/item_field.h"
#include "sdk/tev-sdk-core/model/item_file.h"
#include "sdk/tev-sdk-core/model/item_section.h"
#include "sdk/tev-sdk-core/model/item_website.h"
#include "sdk/tev-sdk-errors/validation_errors.h"

namespace tev_sdk_core::model::item {

using item_category::ItemCategory;
using item_field::ItemField;
using item_file::DocumentCreateParams;
using item_file::FileAttributes;
using item_file::FileCreateParams;
using item_file::ItemFile;
using item_section::ItemSection;
using item_website::Website;

struct Item {
  tev_uuid::Uuid<tev_uuid::Item> id;          // "id": any text; checked where used
  std::string title;                          // "title"
  ItemCategory category = ItemCategory::Login;  // "category"
  tev_uuid::Uuid<tev_uuid::Vault> vault_id;   // "vaultId"
  std::vector<ItemField> fields;              // "fields" (null reads as [])
  std::vector<ItemSection> sections;          // "sections" (null reads as [])
  std::string notes;                          // "notes"
  std::vector<std::string> tags;              // "tags" (null reads as [])
  std::vector<Website> websites;              // "websites" (null reads as [])
  std::uint32_t version = 0;                  // "version": as last stored
  std::vector<ItemFile> files;                // "files" (null reads as [])
  std::optional<FileAttributes> document;     // "document"
  tev_time::Rfc3339Timestamp created_at;      // "createdAt": the offset read is kept
  tev_time::Rfc3339Timestamp updated_at;      // "updatedAt"

  // Validation and repair (item_validation.cc).

  // Every problem of the item, by the item validator's checks.
  tev::Result<void, tev_sdk_errors::ValidationErrors> validate() const;
  // The item with every custom field that has no section put in a section
  // (see ensure_custom_fields_in_section); everything else kept.
  Item repaired() &&;
  // This item, submitted to replace `stored`, may not change the category;
  // nothing else is compared.
  tev::Result<void, tev_sdk_errors::ValidationErrors> validate_item_changes(const Item& stored) const;

  friend bool operator==(const Item&, const Item&) = default;
};

// Read only. Absent and null optional values are none; [] is an empty list.
struct ItemCreateParams {
  ItemCategory category = ItemCategory::Login;  // "category"
  tev_uuid::Uuid<tev_uuid::Vault> vault_id;     // "vaultId"
  std::string title;                            // "title"
  std::optional<std::vector<ItemField>> fields;       // "fields"
  std::optional<std::vector<ItemSection>> sections;   // "sections"
  std::optional<std::string> notes;                   // "notes"
  std::optional<std::vector<std::string>> tags;       // "tags"
  std::optional<std::vector<Website>> websites;       // "websites"
  std::optional<std::vector<FileCreateParams>> files;  // "files"
  std::optional<DocumentCreateParams> document;       // "document"

  // The same checks as Item::validate (absent lists are empty ones).
  tev::Result<void, tev_sdk_errors::ValidationErrors> validate() const;
  // As Item::repaired; afterwards "fields" and "sections" are present.
  ItemCreateParams repaired() &&;

  friend bool operator==(const ItemCreateParams&, const ItemCreateParams&) = default;
};

tev::Result<Item, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<Item>);
tev::Result<ItemCreateParams, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                         tev_json::Tag<ItemCreateParams>);
// All fourteen keys in declaration order; never fails for a valid item (the
// timestamps are always writable).
void write_json(tev_json::Writer& w, const Item& item);

struct FieldsInSections {
  std::vector<ItemField> fields;
  std::vector<ItemSection> sections;
};

// Copies of the fields and sections in which every field without a section
// that is not built in (username of a Login, password of a Login or
// Password item) is put in the section with the empty id, which is appended
// (empty id and title) unless it exists.
FieldsInSections ensure_custom_fields_in_section(const std::vector<ItemField>& fields,
                                                 const std::vector<ItemSection>& sections, ItemCategory category);

inline constexpr std::string_view kInvalidIdMessage = "the provided ID is not in a valid format";

// Exactly 26 bytes, each a lower-case ASCII letter or an ASCII digit.
bool is_valid_uuid(std::string_view text);

// The typed id of `text` when it has the id form, else the single message
// "the provided ID is not in a valid format".
template <class Marker>
tev::Result<tev_uuid::Uuid<Marker>, tev_sdk_errors::ValidationErrors> parse_uuid(std::string_view text) {
  if (!is_valid_uuid(text)) {
    return tev::Err(tev_sdk_errors::ValidationErrors::new_with_message(std::string(kInvalidIdMessage)));
  }
  return tev_uuid::Uuid<Marker>(text);
}

}  // namespace tev_sdk_core::model::item

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_H_
