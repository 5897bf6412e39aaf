#include "crypto/tev-crypto-kid/key_id.h"

#include "foundation/tev-log/panic.h"

namespace tev_crypto_kid {

KeyId KeyId::from_cow(std::string_view text) {
  if (text == "mp") return mp();
  if (text == "ap") return ap();
  return KeyId(KeysetUuid(text));
}

KeyId KeyId::from_cow(std::string&& text) {
  if (text == "mp") return mp();
  if (text == "ap") return ap();
  return KeyId(KeysetUuid(std::move(text)));
}

std::string_view KeyId::text() const {
  switch (kind()) {
    case Kind::Mp:
      return "mp";
    case Kind::Ap:
      return "ap";
    case Kind::Uuid:
      return std::get<KeysetUuid>(value_).as_str();
    case Kind::Cek:
      break;
  }
  tev_log::forward_panic(tev_log::LoggableString("Content encryption keys do not have an actual key ID"));
}

tev_log::FmtResult log_format(tev_log::Formatter& f, const KeyId& id) {
  switch (id.kind()) {
    case KeyId::Kind::Mp:
      return tev_log::write_unit_variant(f, "Mp");
    case KeyId::Kind::Ap:
      return tev_log::write_unit_variant(f, "Ap");
    case KeyId::Kind::Uuid:
      return tev_log::write_tuple_variant(f, "Uuid", id.as_uuid()->as_str());
    case KeyId::Kind::Cek:
      break;
  }
  return tev_log::write_unit_variant(f, "Cek");
}

tev_log::FmtResult log_debug(tev_log::Formatter& f, const KeyId& id) {
  if (const KeysetUuid* uuid = id.as_uuid()) {
    return f.write_str("Uuid(KeysetUuid(") && tev_log::write_debug_str(f, uuid->as_str()) && f.write_str("))");
  }
  return log_format(f, id);
}

tev::Result<KeyId, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<KeyId>) {
  TEV_ASSIGN_OR_RETURN(std::string text, tev_json::read<std::string>(d));
  return KeyId::from_cow(std::move(text));
}

void write_json(tev_json::Writer& w, const KeyId& id) { w.string(id.text()); }

}  // namespace tev_crypto_kid
