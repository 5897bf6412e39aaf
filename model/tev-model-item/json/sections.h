// Sections and their fields ("sections", each with its "fields"), and the
// whole details document: ItemDetails::from_raw_parts reads it, save_details
// writes it.
#ifndef TEV_MODEL_TEV_MODEL_ITEM_JSON_SECTIONS_H_
#define TEV_MODEL_TEV_MODEL_ITEM_JSON_SECTIONS_H_

#include <vector>

#include "model/tev-model-item/item_details.h"
#include "model/tev-model-item/json/json_edit.h"
#include "model/tev-model-item/source_object.h"

namespace tev_model_item::json {

// The entry at `index` of a section's "fields": none (the caller keeps it
// raw and logs) unless it is an object with string "k" and "n".
std::optional<SectionField> load_section_field(const Json& entry);
// The fields of a section object (shared with the document `owner`).
void load_section_fields(const SourceObject& owner, const Json& section, std::vector<SectionField>& fields,
                         UnrecognizedArrayEntries& unrecognized);
// Writes a field into its slot (already a copy of its source object, or empty):
// t, n, k, v, a {guarded, clipboardFilter, multiline, generate, placeholder,
// the kind's key}, inputTraits {keyboard, autocorrection, autocapitalization}.
void save_section_field(Json& target, const SectionField& field, KeepUnread keep = KeepUnread::off());

// The sections of a details object; a failed entry logs
// "failed to load Section for item " + the document's "uuid".
void load_sections(const SourceObject& owner, const Json& details, std::vector<Section>& sections,
                   UnrecognizedArrayEntries& unrecognized);
void save_sections(Json& details, const std::vector<Section>& sections, const UnrecognizedArrayEntries& unrecognized,
                   KeepUnread keep = KeepUnread::off());

// Every details key, in order: notesPlain, password, passwordHistory,
// passkey, fields, htmlForm, sections, documentAttributes. Never fails.
void save_details(Json& details, const ItemDetails& item_details, KeepUnread keep = KeepUnread::off());

}  // namespace tev_model_item::json

#endif  // TEV_MODEL_TEV_MODEL_ITEM_JSON_SECTIONS_H_
