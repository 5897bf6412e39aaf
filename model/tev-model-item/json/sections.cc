/*
 * Turns a details JSON document into the model and writes the model back into JSON. Loading goes
 * from the document to its sections and then to their fields, handing the document's shared owner
 * down so that a loaded field can point back at its stored object; entries that do not load are
 * collected with their positions. Saving edits a JSON object that may already hold stored members,
 * so a writer updates, removes or leaves a key instead of building the object anew. KeepUnread
 * settles the unclear case, where the model has nothing to write but the stored value is one it
 * could not read.
 */
#include "model/tev-model-item/json/sections.h"

#include <array>
#include <string>
#include <utility>

#include "model/tev-model-item/json/details_keys.h"
#include "model/tev-model-item/json/field_values_json.h"
#include "model/tev-model-item/json/key_objects.h"
#include "model/tev-model-item/json/login_fields.h"

namespace tev_model_item::json {

namespace {

// Positions double as FieldInputKeyboard values through casts in both directions, so the order
// must match the enum and the default must stay last. "URL" sits at index 4 and loads as
// enumerator value 4.
constexpr std::array<std::string_view, 6> kKeyboards = {"NumberPad", "NamePhonePad", "NumbersAndPunctuation",
                                                        "EmailAddress", "URL", "Default"};
constexpr std::array<std::string_view, 3> kCorrections = {"yes", "no", "default"};
constexpr std::array<std::string_view, 5> kCapitalizations = {"none", "Words", "Sentences", "AllCharacters",
                                                              "Default"};


// The index of the text a hint names; the last (the default) for anything else.
template <std::size_t N>
std::size_t hint_of(const Json* traits, std::string_view key, const std::array<std::string_view, N>& texts) {
  // Without traits or without the key, m is null and matches no text, so the default is returned.
  const Json* m = traits != nullptr ? tev_json::get_member(*traits, key) : nullptr;
  for (std::size_t i = 0; i < N; ++i) {
    if (is_text(m, texts[i])) return i;
  }
  // An unknown text and a missing one look the same from here on; save_hint has to consult the
  // stored value to tell them apart.
  return N - 1;
}

// The default text counts as a known hint too. A stored "Default" is therefore removed on save,
// while an unknown "numberpad" may stay.
template <std::size_t N>
bool names_a_hint(const Json& m, const std::array<std::string_view, N>& texts) {
  for (std::string_view text : texts) {
    if (is_text(&m, text)) return true;
  }
  return false;
}

template <std::size_t N>
void save_hint(Json& traits, std::string_view key, std::size_t value, const std::array<std::string_view, N>& texts,
               KeepUnread keep) {
  // The default is expressed by leaving the key out. For keyboards N is 6, so value 4 writes "URL"
  // and value 5 writes nothing. The index is not range-checked, so value must be below N.
  if (value != N - 1) {
    update_json_str(traits, key, texts[value]);
  } else if (!keep.keeps(traits, key, true, [&](const Json& m) { return !names_a_hint(m, texts); })) {
    remove_key(traits, key);
  }
}

// A flag stored as `on_text`: set when on, removed when off (kept when the
// stored value is another text or type and the model holds off).
void save_flag(Json& a, std::string_view key, bool on, std::string_view on_text, KeepUnread keep) {
  if (on) {
    update_json_str(a, key, on_text);
  } else if (!keep.keeps(a, key, true, [&](const Json& m) { return !is_text(&m, on_text); })) {
    remove_key(a, key);
  }
}

// The child object under `key` for `write`, removed when left empty. With
// the rule of `keep`, a stored value that is not an object stays when
// nothing would be written into it.
template <class Write>
void save_child(Json& parent, std::string_view key, KeepUnread keep, Write&& write) {
  const Json* stored = tev_json::get_member(parent, key);
  if (keep.active() && stored != nullptr && !stored->is_object()) {
    // The output goes into a scratch object first, because the stored value may be replaced only
    // if something was really written. With "a":"x", turning guarded on gives {"guarded":"yes"};
    // with nothing to write, "x" stays.
    Json fresh = Json::object();
    write(fresh);
    if (!fresh.empty()) tev_json::set_member(parent, key, std::move(fresh));
    return;
  }
  // Editing the child in place preserves members this code does not know, along with their order.
  Json& child = child_object(parent, key);
  write(child);
  if (child.empty()) remove_key(parent, key);
}

std::optional<Section> load_section(const SourceObject& owner, const Json& entry) {
  if (!entry.is_object()) return std::nullopt;
  std::optional<std::string> name = load_string(entry, "name");
  std::optional<std::string> title = load_string(entry, "title");
  // One of the two texts is enough. {"title":"T"} loads with an empty name, and saving it then
  // adds "name":"".
  if (!name && !title) return std::nullopt;
  Section section;
  section.name = std::move(name).value_or(std::string());
  section.title = std::move(title).value_or(std::string());
  if (const Json* attributes = tev_json::get_member(entry, "attributes"); attributes != nullptr && attributes->is_object()) {
    // Only a JSON true sets the flag; a text such as "yes" reads as off and is left for
    // save_section to judge.
    const Json* hide = tev_json::get_member(*attributes, "hideAddAnotherField");
    section.hide_add_another_field = hide != nullptr && hide->is_boolean() && hide->get<bool>();
  }
  load_section_fields(owner, entry, section.fields, section.unrecognized_fields);
  return section;
}

void save_section(Json& object, const Section& section, KeepUnread keep) {
  // An empty name or title is still written as "", unless the stored value is not a string and the
  // rule of `keep` leaves it alone.
  if (!keep.keeps(object, "name", section.name.empty(), not_a_string)) update_json_str(object, "name", section.name);
  if (!keep.keeps(object, "title", section.title.empty(), not_a_string)) update_json_str(object, "title", section.title);
  save_array_into_item_json(
      object, "fields", section.fields, section.unrecognized_fields,
      [keep](const SectionField& field, Json& target) { save_section_field(target, field, keep); }, keep);
  // Unlike save_child, turning the flag off leaves "attributes" in place even when that empties
  // it. The object is created only for a flag that is on.
  if (section.hide_add_another_field) {
    tev_json::set_member(child_object(object, "attributes"), "hideAddAnotherField", Json(true));
  } else if (Json* attributes = tev_json::get_member(object, "attributes"); attributes != nullptr && attributes->is_object()) {
    if (!keep.keeps(*attributes, "hideAddAnotherField", true, [](const Json& m) { return !m.is_boolean(); })) {
      remove_key(*attributes, "hideAddAnotherField");
    }
  }
}

}  // namespace

std::optional<SectionField> load_section_field(const Json& entry) {
  if (!entry.is_object()) return std::nullopt;
  std::optional<std::string> kind = load_string(entry, "k");
  std::optional<std::string> id = load_string(entry, "n");
  if (!kind || !id) return std::nullopt;
  SectionField field;
  // The id helps choose the kind, so it must be read here before the next line moves it away.
  field.value = load_section_field_value(*kind, *id, entry);
  field.id = std::move(*id);
  field.title = load_string(entry, "t").value_or(std::string());
  if (const Json* a = tev_json::get_member(entry, "a"); a != nullptr && a->is_object()) {
    field.guarded = is_text(tev_json::get_member(*a, "guarded"), "yes");
    field.multiline = is_text(tev_json::get_member(*a, "multiline"), "yes");
    field.generate_off = is_text(tev_json::get_member(*a, "generate"), "off");
    // These two stay optional because an empty text differs from a missing one: "" is written back
    // as "".
    field.clipboard_filter = load_string(*a, "clipboardFilter");
    field.placeholder = load_string(*a, "placeholder");
  }
  const Json* traits = tev_json::get_member(entry, "inputTraits");
  // Traits that are not an object are treated as missing, which gives all three hints their
  // defaults.
  if (traits != nullptr && !traits->is_object()) traits = nullptr;
  field.keyboard = static_cast<FieldInputKeyboard>(hint_of(traits, "keyboard", kKeyboards));
  field.autocorrection = static_cast<Correction>(hint_of(traits, "autocorrection", kCorrections));
  field.autocapitalization = static_cast<FieldCapitalization>(hint_of(traits, "autocapitalization", kCapitalizations));
  return field;
}

void load_section_fields(const SourceObject& owner, const Json& section, std::vector<SectionField>& fields,
                         UnrecognizedArrayEntries& unrecognized) {
  // load_section_field does not set the field's source; that happens in read_list, which knows the
  // element.
  read_list(owner, section, "fields", "unable to load invalid SectionField object data", fields, unrecognized,
            [](const SourceObject& element, std::size_t) { return load_section_field(*element); });
}

void save_section_field(Json& target, const SectionField& field, KeepUnread keep) {
  if (!keep.keeps(target, "t", field.title.empty(), not_a_string)) update_json_str(target, "t", field.title);
  // Written without asking `keep`, since a field loads only when its "n" is a string.
  update_json_str(target, "n", field.id);
  save_section_field_value(target, field.value, keep);
  // The target's "v" may already have been rewritten above, so the attribute writer is given the
  // source object to compare the value with what was loaded.
  const Json* stored = field.source.get();
  save_child(target, "a", keep, [&](Json& a) {
    save_flag(a, "guarded", field.guarded, "yes", keep);
    save_string(a, "clipboardFilter", field.clipboard_filter, keep);
    save_flag(a, "multiline", field.multiline, "yes", keep);
    save_flag(a, "generate", field.generate_off, "off", keep);
    save_string(a, "placeholder", field.placeholder, keep);
    save_section_field_value_attribute(a, field.value, stored, keep);
  });
  save_child(target, "inputTraits", keep, [&](Json& traits) {
    save_hint(traits, "keyboard", static_cast<std::size_t>(field.keyboard), kKeyboards, keep);
    save_hint(traits, "autocorrection", static_cast<std::size_t>(field.autocorrection), kCorrections, keep);
    save_hint(traits, "autocapitalization", static_cast<std::size_t>(field.autocapitalization), kCapitalizations, keep);
  });
}

void load_sections(const SourceObject& owner, const Json& details, std::vector<Section>& sections,
                   UnrecognizedArrayEntries& unrecognized) {
  if (array_member(details, "sections") == nullptr) return;
  // The uuid object is a temporary, so its text is copied into the message within this statement.
  const std::string message = "failed to load Section for item " + std::string(load_item_uuid(details).as_str());
  // Sections get the document's owner, not their own element, so that their fields share the whole
  // document.
  read_list(owner, details, "sections", message, sections, unrecognized,
            [&](const SourceObject& element, std::size_t) { return load_section(owner, *element); });
}

void save_sections(Json& details, const std::vector<Section>& sections, const UnrecognizedArrayEntries& unrecognized,
                   KeepUnread keep) {
  save_array_into_item_json(
      details, "sections", sections, unrecognized,
      [keep](const Section& section, Json& object) { save_section(object, section, keep); }, keep);
}

void save_details(Json& details, const ItemDetails& d, KeepUnread keep) {
  // On an empty object the order of these calls becomes the key order of the output; keys already
  // stored keep their places.
  save_string(details, "notesPlain", d.notes, keep);
  save_string(details, "password", d.password, keep);
  save_password_history(details, d.password_history, keep);
  save_passkey(details, d.passkey, keep);
  save_login_fields(details, d.login_fields, keep);
  save_html_form(details, d.html_form, keep);
  save_sections(details, d.sections, d.unrecognized_sections, keep);
  save_document_attributes(details, d.document, keep);
}

}  // namespace tev_model_item::json

namespace tev_model_item {

ItemDetails ItemDetails::from_raw_parts(const std::shared_ptr<const Json>& document) {
  ItemDetails d;
  // A null or non-object document gives empty details instead of an error.
  if (document == nullptr || !document->is_object()) return d;
  const Json& details = *document;
  const SourceObject owner = SourceObject::from_document(document);
  json::load_sections(owner, details, d.sections, d.unrecognized_sections);
  d.notes = json::load_string(details, "notesPlain");
  d.password = json::load_string(details, "password");
  d.password_history = json::load_password_history(details);
  d.passkey = json::load_passkey(details);
  d.login_fields = json::load_login_fields(details);
  if (const Json* form = tev_json::get_member(details, "htmlForm"); form != nullptr && form->is_object()) {
    d.html_form = HtmlForm::from_json(*form);
  }
  if (const Json* document_attributes = tev_json::get_member(details, "documentAttributes");
      document_attributes != nullptr && document_attributes->is_object()) {
    d.document = json::load_document_attributes(*document_attributes);
  }
  return d;
}

}  // namespace tev_model_item
