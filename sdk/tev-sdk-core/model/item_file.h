// Files of an item: the attributes hosts see of stored files, the files they
// hand in to be attached, and the document of a Document item. File and
// document contents are read from canonical Base64 text or a byte array.
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_FILE_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-uuid/uuid.h"
#include "model/tev-model-item/document_attributes.h"

namespace tev_sdk_core::model::item_file {

using Bytes = std::vector<std::uint8_t>;

struct FileAttributes {
  std::string name;                    // "name"
  tev_uuid::Uuid<tev_uuid::File> id;   // "id": the text as read, form not tested
  std::uint32_t size = 0;              // "size": bytes before encryption

  // What hosts see of stored attributes (the failure is a fixed message): the name copied, the id shared,
  // the unencrypted size. Fails with "missing document ID", then with
  // "failed to convert to u32" for a size beyond 32 bits.
  [[nodiscard]] static tev::Result<FileAttributes, const char*> from_internal(
      const tev_model_item::DocumentAttributes& attributes);

  friend bool operator==(const FileAttributes&, const FileAttributes&) = default;
};

struct ItemFile {
  FileAttributes attributes;  // "attributes"
  std::string section_id;     // "sectionId"
  std::string field_id;       // "fieldId"

  // The file of stored attributes under the given section and field ids;
  // fails as FileAttributes::from_internal does.
  [[nodiscard]] static tev::Result<ItemFile, const char*> from_internal(
      const tev_model_item::DocumentAttributes& attributes, std::string section_id, std::string field_id);

  friend bool operator==(const ItemFile&, const ItemFile&) = default;
};

// Read only.
struct FileCreateParams {
  std::string name;        // "name"
  Bytes content;           // "content"
  std::string section_id;  // "sectionId"
  std::string field_id;    // "fieldId"

  friend bool operator==(const FileCreateParams&, const FileCreateParams&) = default;
};

// Read only.
struct DocumentCreateParams {
  std::string name;  // "name"
  Bytes content;     // "content"

  friend bool operator==(const DocumentCreateParams&, const DocumentCreateParams&) = default;
};

// Why a text is not canonical Base64 (standard alphabet, "=" padding required).
struct Base64Error {
  enum class Kind : std::uint8_t { InvalidSymbol, InvalidLength, InvalidLastSymbol, InvalidPadding };
  Kind kind;
  std::size_t offset = 0;  // InvalidSymbol, InvalidLastSymbol: where; InvalidLength: the length
  std::uint8_t byte = 0;   // InvalidSymbol, InvalidLastSymbol: the byte found

  // "Invalid symbol 61, offset 3.", "Invalid input length: 1",
  // "Invalid last symbol 108, offset 2.", "Invalid padding".
  std::string message() const;
  friend bool operator==(const Base64Error&, const Base64Error&) = default;
};

// Decodes canonical standard Base64: the length a multiple of four, at most
// two "=" at the end, the unused bits of the last symbol zero.
[[nodiscard]] tev::Result<Bytes, Base64Error> decode_canonical_base64(std::string_view text);

// A "content" value: a canonical Base64 string (its failure is the reader's
// custom error with the decoder's message) or an array of integers 0..255.
[[nodiscard]] tev::Result<Bytes, tev_json::Error> deserialize_bytes(tev_json::Deserializer& d);

tev::Result<FileAttributes, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<FileAttributes>);
tev::Result<ItemFile, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ItemFile>);
tev::Result<FileCreateParams, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                         tev_json::Tag<FileCreateParams>);
tev::Result<DocumentCreateParams, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                             tev_json::Tag<DocumentCreateParams>);

void write_json(tev_json::Writer& w, const FileAttributes& attributes);
void write_json(tev_json::Writer& w, const ItemFile& file);

}  // namespace tev_sdk_core::model::item_file

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_FILE_H_
