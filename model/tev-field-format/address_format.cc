/*
 * Reads one entry of the address-format table from JSON by binding seven exact key spellings to
 * the optional members of AddressFormat; a failed read returns its error, so a half-filled record
 * does not reach the caller.
 */
#include "model/tev-field-format/address_format.h"

namespace tev_field_format::address::address_formats {

tev::Result<AddressFormat, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<AddressFormat>) {
  AddressFormat f;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{.name = "AddressFormat", .array_form = false}, tev_json::field("FORMAT", f.format),
                                tev_json::field("EDIT_FORMAT", f.edit_format), tev_json::field("City", f.city),
                                tev_json::field("Country", f.country), tev_json::field("State", f.state),
                                tev_json::field("Street", f.street), tev_json::field("ZIP", f.zip)));
  return f;
}

}  // namespace tev_field_format::address::address_formats
