/*
 * Runs the item checks as a series of small functions that read the validator's spans and append
 * to one shared ValidationErrors, so a failed check does not stop those after it. validate() fixes
 * the sequence, and callers see the messages in that sequence. Nothing in the item is changed:
 * field parsers are called only for their errors. Repetition and section lookups work on views
 * into the caller's data, which must stay alive and unchanged during the call. The id character
 * test stands apart from the validator's state: it decodes UTF-8 itself and asks ICU about each
 * character.
 */
#include "sdk/tev-sdk-core/validation/item_validator.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/tev-base/utf8.h"
#include "foundation/tev-base/white_space.h"
#include "sdk/tev-sdk-core/model/field_value_parsers.h"
#include "sdk/tev-sdk-core/model/item.h"

namespace tev_sdk_core::validation::item {

namespace {

using model::item_category::ItemCategory;
using model::item_field::ItemField;
using model::item_field::ItemFieldType;
using tev_sdk_errors::ValidationErrors;

// Compares the number of distinct keys with the number of elements: tags a, b, a, b give 2 against
// 4, so true. An empty range gives 0 against 0, so false. The caller learns that some key repeats,
// not which one.
template <class Range, class Key>
bool has_repetition(const Range& range, Key key) {
  // The set holds views, not copies, so key must return a view into storage that outlives this
  // call; a view of a temporary string would dangle.
  std::unordered_set<std::string_view> seen;
  std::size_t count = 0;
  for (const auto& element : range) {
    seen.insert(key(element));
    ++count;
  }
  return seen.size() != count;
}

// Ids are compared byte for byte, so an empty id matches only a section whose own id is empty.
bool is_section_id(std::span<const model::item_section::ItemSection> sections, std::string_view id) {
  return std::any_of(sections.begin(), sections.end(), [&](const auto& s) { return s.id == id; });
}

// Keeps a field parser's error and drops the parsed value, since validation only needs to know
// whether the parse succeeded.
void add_all(ValidationErrors& errors, tev::Result<tev_model_item::SectionFieldValue, ValidationErrors> result) {
  if (!result.has_value()) errors.add_errors(std::move(result).error());
}

std::string id_character_message(std::string_view what, std::string_view id) {
  return std::string(what) + " id '" + std::string(id) +
         "' must contain only alphanumeric characters or -, _, . and the whitespace character";
}

void check_vault_and_category(const ItemValidator& v, ValidationErrors& errors) {
  if (v.vault_id.empty()) {
    errors.add_error("The vault ID was not specified");
  } else if (!model::item::is_valid_uuid(v.vault_id)) {
    errors.add_error("The item creation parameters contained an invalid vault id");
  }
  if (v.category == ItemCategory::Unsupported) errors.add_error("An unsupported item category was specified");
}

void check_tags(std::span<const std::string> tags, ValidationErrors& errors) {
  // False for an empty list, and one message covers the list however many tags match. The
  // predicates overlap: an empty tag is also empty after trimming, so it yields two messages.
  auto any = [&](auto predicate) { return std::any_of(tags.begin(), tags.end(), predicate); };
  if (any([](const std::string& t) { return t.empty(); })) {
    errors.add_error("tags list contains one or more empty tags(s)");
  }
  if (any([](const std::string& t) { return tev::trim_white_space(t).empty(); })) {
    errors.add_error("tags list contains one or more tags that are entirely spaces or tabs(s)");
  }
  if (any([](const std::string& t) {
        // Where char is signed, bytes from 0x80 up are negative, and without the cast this
        // comparison would never be true.
        return std::any_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
      })) {
    errors.add_error("tags list contains non-ascii characters");
  }
  if (has_repetition(tags, [](const std::string& t) { return std::string_view(t); })) {
    errors.add_error("tags list contains duplicate tags(s)");
  }
}

// Two SSH key fields on a Login item give the category message but not the count message, because
// the count is judged only once the category fits. The naming check is independent and can add its
// message in either case.
void check_ssh_keys(const ItemValidator& v, ValidationErrors& errors) {
  std::size_t count = 0;
  bool misnamed = false;
  for (const ItemField& f : v.fields) {
    if (f.field_type != ItemFieldType::SshKey) continue;
    ++count;
    misnamed = misnamed || f.id != "private_key" || f.title != "private key";
  }
  if (count == 0) return;
  if (v.category != ItemCategory::SshKey) {
    errors.add_error("Only items with an SSH key category can contain an SSH key field");
  } else if (count > 1) {
    errors.add_error("An SSH Key item can only contain one SSH key field");
  }
  if (misnamed) errors.add_error("SSH key fields must have ID 'private_key' and title 'private key'");
}

// Decides by id alone which fields may lack a section; type and title play no part. On a Password
// item `password` may, but `username` may not.
bool exempt_from_section(const ItemField& f, ItemCategory category) {
  if (f.id == "username") return category == ItemCategory::Login;
  if (f.id == "password") return category == ItemCategory::Login || category == ItemCategory::Password;
  return false;
}

void check_structure(const ItemValidator& v, ValidationErrors& errors) {
  // Stops at the first match, so with two unsupported fields only the first is named.
  const auto unsupported = std::find_if(v.fields.begin(), v.fields.end(), [](const ItemField& f) {
    return f.field_type == ItemFieldType::Unsupported;
  });
  if (unsupported != v.fields.end()) {
    errors.add_error("field '" + unsupported->title + "' had an unsupported field type");
  }
  if (has_repetition(v.sections, [](const auto& s) { return std::string_view(s.id); })) {
    errors.add_error("item contained duplicate section ids. Make sure every id is unique.");
  }
  if (has_repetition(v.fields, [](const ItemField& f) { return std::string_view(f.id); })) {
    errors.add_error("item contained duplicate field ids. Make sure every id is unique.");
  }
  for (const ItemField& f : v.fields) {
    if (!is_valid_field_and_section_uuid(f.id)) errors.add_error(id_character_message("field", f.id));
  }
  for (const auto& s : v.sections) {
    if (!is_valid_field_and_section_uuid(s.id)) errors.add_error(id_character_message("section", s.id));
  }
  for (const ItemField& f : v.fields) {
    // A present but empty section id still counts as a link and needs a section with an empty id.
    // An absent one is left to the next loop.
    if (f.section_id.has_value() && !is_section_id(v.sections, *f.section_id)) {
      errors.add_error("field " + f.title + " was linked to section id '" + *f.section_id +
                       "', but no section with this id exists");
    }
  }
  for (const ItemField& f : v.fields) {
    if (!f.section_id.has_value() && !exempt_from_section(f, v.category)) {
      errors.add_error("custom field with id '" + f.id + "' must be part of a section");
    }
  }
  // Malformed values are collected as well, so two equal malformed references give one UUID
  // message each and then the repetition message.
  std::vector<std::string_view> references;
  for (const ItemField& f : v.fields) {
    if (f.field_type != ItemFieldType::Reference) continue;
    references.push_back(f.value);
    if (!model::item::is_valid_uuid(f.value)) {
      errors.add_error("reference: " + f.title + " does not refer to a valid UUID");
    }
  }
  if (has_repetition(references, [](std::string_view r) { return r; })) {
    errors.add_error("Cannot have multiple references to the same item");
  }
}

void check_files_and_document(const ItemValidator& v, ValidationErrors& errors) {
  // Files and fields share one id space. A field id used twice has already been reported by
  // check_structure and repeats here too, so such an item gets both messages.
  std::vector<std::string_view> ids;
  for (const FileOverview& file : v.files) ids.push_back(file.field_id);
  for (const ItemField& f : v.fields) ids.push_back(f.id);
  if (has_repetition(ids, [](std::string_view id) { return id; })) {
    errors.add_error("file and field IDs must be unique within an item");
  }
  if (!v.files.empty()) {
    // One message covers all files with an unknown section, while the loop below adds one for each
    // empty name.
    if (std::any_of(v.files.begin(), v.files.end(),
                    [&](const FileOverview& file) { return !is_section_id(v.sections, file.section_id); })) {
      errors.add_error("the field file has a section ID that isn't linked to a section");
    }
    for (const FileOverview& file : v.files) {
      if (file.name.empty()) errors.add_error("file name cannot be empty");
    }
  }
  // Presence, not content, marks a document as attached: an empty name on a Login item gives both
  // messages below.
  if (v.document_name.has_value()) {
    if (v.document_name->empty()) errors.add_error("document name cannot be empty");
    if (v.category != ItemCategory::Document) errors.add_error("cannot have a document file on a non-document item");
  } else if (v.category == ItemCategory::Document) {
    errors.add_error("Document items must have a document file attached");
  }
}

}  // namespace

tev::Result<void, ValidationErrors> ItemValidator::validate() const {
  ValidationErrors errors;
  check_vault_and_category(*this, errors);
  check_tags(tags, errors);
  check_ssh_keys(*this, errors);
  // Dates are parsed before the structure checks, month-years and addresses after the file checks.
  // Merging these loops would reorder the messages, which the tests compare as exact lists.
  for (const ItemField& f : fields) {
    if (f.field_type == ItemFieldType::Date) add_all(errors, model::item_field::date_to_internal(f.value));
  }
  check_structure(*this, errors);
  if (category != ItemCategory::Login && category != ItemCategory::Password && !websites.empty()) {
    errors.add_error("Only items with a Login or Password category can contain websites for autofilling");
  }
  check_files_and_document(*this, errors);
  for (const ItemField& f : fields) {
    if (f.field_type == ItemFieldType::MonthYear) add_all(errors, model::item_field::month_year_to_internal(f.value));
  }
  for (const ItemField& f : fields) {
    if (f.field_type == ItemFieldType::Address) {
      add_all(errors, model::item_field::address_to_internal(f.value, f.details));
    }
  }
  return std::move(errors).into_result();
}

bool is_valid_field_and_section_uuid(std::string_view id) {
  // Has to come first: the decoder takes the length from the lead byte and reads the following
  // bytes without a bounds check, which only well-formed UTF-8 allows.
  if (!tev::is_valid_utf8(id)) return false;
  std::size_t i = 0;
  while (i < id.size()) {
    const auto lead = static_cast<unsigned char>(id[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte. For U+00E9, bytes C3 A9, the length is 2
    // and the mask 0x1F, leaving 3; the loop then gives 3 << 6 | 0x29 = 0xE9.
    UChar32 c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(id[i + k]) & 0x3F);
    i += length;
    if (c == '-' || c == '_' || c == '.' || c == ' ') continue;
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) continue;
    // Reached by characters that are not alphabetic, such as U+00BD, which passes as an "other
    // number". A tab or a no-break space matches nothing and fails the whole id.
    const auto category = static_cast<UCharCategory>(u_charType(c));
    if (category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER) continue;
    return false;
  }
  return true;
}

}  // namespace tev_sdk_core::validation::item
