/*
 * Writes an error as its kind, its cause in parentheses if it has one, and the source position
 * that raised it.
 */
#include "model/tev-item-format/item_format_error.h"

namespace tev_item_format {
namespace {

std::string_view kind_name(ItemFormatError::Kind kind) {
  switch (kind) {
    case ItemFormatError::Kind::Keychain:
      return "Keychain";
    case ItemFormatError::Kind::Crypto:
      return "Crypto";
    case ItemFormatError::Kind::Json:
      return "Json";
    case ItemFormatError::Kind::Serialization:
      break;
  }
  // Serialization leaves the switch to end here, so the function returns a name on every path.
  return "Serialization";
}

tev_log::FmtResult write_cause(tev_log::Formatter& f, const ItemFormatError& e) {
  const std::string_view name = kind_name(e.kind());
  // The accessors read one variant, so at most one is non-null; a Serialization error matches none
  // and prints its name alone.
  if (const auto* k = e.keychain_error()) return tev_log::write_tuple_variant(f, name, *k);
  if (const auto* c = e.crypto_error()) return tev_log::write_tuple_variant(f, name, *c);
  if (const auto* j = e.json_error()) return tev_log::write_tuple_variant(f, name, *j);
  return tev_log::write_unit_variant(f, name);
}

}  // namespace

tev_log::FmtResult log_format(tev_log::Formatter& f, const ItemFormatError& e) {
  const tev::SourceLocation& at = e.location();
  // The && chain stops at the first failed write.
  return write_cause(f, e) && f.write_str(" at ") && f.write_str(at.file_name()) && f.write_char(':') &&
         tev_log::log_format(f, at.line()) && f.write_char(':') && tev_log::log_format(f, at.column());
}

}  // namespace tev_item_format
