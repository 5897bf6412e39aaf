/*
 * Reads and writes the JSON form of item fields, their types and their derived details. Reading an
 * ItemField calls the readers of its parts in turn, and the first error ends the read. Details are
 * a tagged union: the "type" text picks an index, and that index selects both the payload's reader
 * and its place in the variant. The writers emit the same keys in the order in which the readers
 * list them.
 */
#include "sdk/tev-sdk-core/model/item_field.h"

#include "sdk/tev-sdk-core/model/record_forms.h"

namespace tev_sdk_core::model::item_field {

namespace {

// In the order of ItemFieldType, whose numbers run from 0 (Text) to 14 (Unsupported). A new type
// needs its name at the same position here.
constexpr std::string_view kTypeSpellings[] = {
    "Text",      "Concealed", "CreditCardType", "CreditCardNumber", "Phone",   "Url",  "Totp",       "Email",
    "Reference", "SshKey",    "Menu",           "MonthYear",        "Address", "Date", "Unsupported",
};

// Three orders must agree: these names, ItemFieldDetails::Kind and the alternatives of
// ItemFieldDetails::Content. "Address" is 2 in each; if one is changed alone, payloads are read or
// written under the wrong type.
constexpr std::string_view kDetailSpellings[] = {"Otp", "SshKey", "Address"};

const tev_json::AdjacentTagging kDetailsTagging{
    "ItemFieldDetails", tev_json::Variants{"ItemFieldDetails", kDetailSpellings}, "type", "content"};

}  // namespace

std::string_view spelling(ItemFieldType type) { return internal::spelling_of(type, kTypeSpellings); }

tev::Result<ItemFieldType, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ItemFieldType>) {
  // An unknown type name does not fail the whole field: it reads as Unsupported.
  return internal::read_spelled<ItemFieldType>(d, "ItemFieldType", kTypeSpellings, ItemFieldType::Unsupported);
}

void write_json(tev_json::Writer& w, ItemFieldType type) { w.string(spelling(type)); }

tev::Result<OtpFieldDetails, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<OtpFieldDetails>) {
  OtpFieldDetails o;
  // Both may be left off the array form too.
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"OtpFieldDetails"}, tev_json::field_or_default("code", o.code),
                                tev_json::field_or_default("errorMessage", o.error_message)));
  return o;
}

tev::Result<AddressFieldDetails, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                            tev_json::Tag<AddressFieldDetails>) {
  AddressFieldDetails a;
  // The order of the entries matters beyond the keys, as records also have an array form read by
  // position: street, city, country, zip, state.
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"AddressFieldDetails"}, tev_json::field("street", a.street),
                                tev_json::field("city", a.city), tev_json::field("country", a.country),
                                tev_json::field("zip", a.zip), tev_json::field("state", a.state)));
  return a;
}

tev::Result<ItemFieldDetails, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                         tev_json::Tag<ItemFieldDetails>) {
  return tev_json::read_adjacently_tagged<ItemFieldDetails>(
      d, kDetailsTagging,
      [](std::size_t variant, tev_json::Deserializer* content) -> tev::Result<ItemFieldDetails, tev_json::Error> {
        // `variant` is the position in kDetailSpellings, so 1 ("SshKey") becomes Kind::SshKey.
        switch (static_cast<ItemFieldDetails::Kind>(variant)) {
          case ItemFieldDetails::Kind::Otp: {
            // `content` is null when the key is absent. A one-time password needs its object, even
            // if both members in it are left off; the two other kinds accept the absence.
            if (content == nullptr) return tev::Err(tev_json::Error::missing_field("content"));
            TEV_ASSIGN_OR_RETURN(OtpFieldDetails otp, tev_json::read<OtpFieldDetails>(*content));
            return ItemFieldDetails::otp(std::move(otp));
          }
          case ItemFieldDetails::Kind::SshKey: {
            std::optional<ssh_key::SshKeyAttributes> attributes;
            // An absent "content" leaves the optional empty, and a JSON null reads as empty too,
            // so both give an SSH key without attributes.
            if (content != nullptr) {
              TEV_ASSIGN_OR_RETURN(attributes, tev_json::read<std::optional<ssh_key::SshKeyAttributes>>(*content));
            }
            return ItemFieldDetails::ssh_key(std::move(attributes));
          }
          case ItemFieldDetails::Kind::Address: {
            std::optional<AddressFieldDetails> parts;
            // As for SSH keys: an address whose parts are not known is valid and keeps its kind.
            if (content != nullptr) {
              TEV_ASSIGN_OR_RETURN(parts, tev_json::read<std::optional<AddressFieldDetails>>(*content));
            }
            return ItemFieldDetails::address(std::move(parts));
          }
        }
        // Each Kind returns above, so this is reached only if the spellings gain a name that the
        // switch does not handle.
        return tev::Err(tev_json::Error::custom("unknown item field details variant"));
      });
}

tev::Result<ItemField, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ItemField>) {
  // field_type starts as Text, but "fieldType" is read as a plain field, not with a default as
  // "details" is.
  ItemField f;
  // "details" may also be left off the end of the array form.
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"ItemField"}, tev_json::field("id", f.id),
                                tev_json::field("title", f.title), tev_json::field("sectionId", f.section_id),
                                tev_json::field("fieldType", f.field_type), tev_json::field("value", f.value),
                                tev_json::field_or_default("details", f.details)));
  return f;
}

void write_json(tev_json::Writer& w, const OtpFieldDetails& details) {
  w.begin_object();
  w.field("code", details.code);
  w.field("errorMessage", details.error_message);
  w.end_object();
}

void write_json(tev_json::Writer& w, const AddressFieldDetails& details) {
  w.begin_object();
  w.field("street", details.street);
  w.field("city", details.city);
  w.field("country", details.country);
  w.field("zip", details.zip);
  w.field("state", details.state);
  w.end_object();
}

void write_json(tev_json::Writer& w, const ItemFieldDetails& details) {
  w.begin_object();
  // The active alternative's index picks the name, the reverse of the cast in the reader: index 0
  // writes "Otp".
  w.field("type", kDetailSpellings[details.content.index()]);
  w.key("content");
  // The "content" key is written for every variant, also when the SSH key or address payload is an
  // empty optional. Visiting picks the writer by the payload's type, so a new alternative needs
  // its own write_json.
  std::visit([&](const auto& payload) { tev_json::write(w, payload); }, details.content);
  w.end_object();
}

void write_json(tev_json::Writer& w, const ItemField& field) {
  w.begin_object();
  w.field("id", field.id);
  w.field("title", field.title);
  w.field("sectionId", field.section_id);
  w.field("fieldType", field.field_type);
  w.field("value", field.value);
  w.field("details", field.details);
  w.end_object();
}

}  // namespace tev_sdk_core::model::item_field
