/*
 * Walks an item's files and collects one reference for each, putting the document and the section
 * files through the same checks; the first failure ends the walk and no partial list is returned.
 */
#include "model/tev-item-share-validation/shareable_files.h"

namespace tev_item_share_validation {

namespace {

using tev_vq_types::item_share::FileReference;

// Appends only once all three checks have passed. Their order decides the error: a file lacking
// both id and key reports MissingDocumentId. A size equal to the limit passes.
tev::Result<void, ShareableFileError> add_reference(const tev_model_item::DocumentAttributes& file,
                                                    std::uint64_t max_encrypted_size,
                                                    std::vector<FileReference>& references) {
  if (!file.document_id.has_value()) return tev::Err(ShareableFileError::MissingDocumentId);
  if (!file.signing_key.has_value()) return tev::Err(ShareableFileError::MissingSigningKey);
  if (file.encrypted_size > max_encrypted_size) return tev::Err(ShareableFileError::FileTooLarge);
  references.push_back(FileReference{*file.document_id});
  return {};
}

}  // namespace

std::string_view name(ShareableFileError error) {
  switch (error) {
    case ShareableFileError::MissingDocumentId:
      return "MissingDocumentId";
    case ShareableFileError::MissingSigningKey:
      return "MissingSigningKey";
    case ShareableFileError::FileTooLarge:
      return "FileTooLarge";
  }
  // Reached only with a value that is none of the enumerators.
  return "FileTooLarge";
}

tev::Result<std::vector<FileReference>, ShareableFileError> shareable_file_references(
    const tev_model_item::Item& item, std::uint64_t max_encrypted_size) {
  std::vector<FileReference> references;
  if (item.details.document.has_value()) {
    TEV_TRY(add_reference(*item.details.document, max_encrypted_size, references));
  }
  for (const tev_model_item::Section& section : item.details.sections) {
    for (const tev_model_item::SectionField& field : section.fields) {
      const auto* file = field.value.get_if<tev_model_item::SectionFieldValue::File>();
      // Fields of other kinds, and file fields without attributes, are skipped rather than
      // refused.
      if (file == nullptr || !file->attributes.has_value()) continue;
      TEV_TRY(add_reference(*file->attributes, max_encrypted_size, references));
    }
  }
  return references;
}

}  // namespace tev_item_share_validation
