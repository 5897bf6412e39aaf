#include "crypto/tev-crypto-jweb/jweb.h"

#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-encoding/format_base64url.h"

namespace tev_crypto_jweb {
namespace {

using tev_encoding::format::base64url::deserialize;

// "data": like the other byte members, but undecodable text is kept aside.
struct DataMember {
  std::optional<Bytes> bytes;
  std::optional<std::string> undecodable;
};

tev::Result<DataMember, tev_json::Error> read_data(tev_json::Deserializer& d) {
  TEV_ASSIGN_OR_RETURN(tev_json::Peek p, d.peek());
  if (p != tev_json::Peek::String) {
    TEV_ASSIGN_OR_RETURN(std::optional<Bytes> bytes, deserialize(d));
    return DataMember{std::move(bytes), std::nullopt};
  }
  TEV_ASSIGN_OR_RETURN(std::string text, d.read_string());
  auto decoded = tev_encoding::from_base64url(text);
  if (!decoded.has_value()) return DataMember{std::nullopt, std::move(text)};
  return DataMember{std::move(decoded).value(), std::nullopt};
}

void write_bytes(tev_json::Writer& w, std::string_view key, const std::optional<Bytes>& bytes) {
  if (!bytes.has_value()) return;
  w.key(key);
  w.string(tev_encoding::base64url(*bytes));
}

}  // namespace

tev_log::FmtResult log_format(tev_log::Formatter& f, const JweBError& e) {
  switch (e.kind()) {
    case JweBError::Kind::BadEncoding:
      return tev_log::write_tuple_variant(f, "BadEncoding", e.json_error());
    case JweBError::Kind::Serializing:
      return tev_log::write_tuple_variant(f, "Serializing", e.json_error());
    case JweBError::Kind::Validation:
      break;
  }
  return tev_log::write_tuple_variant(f, "Validation", e.text());
}

tev_log::FmtResult log_debug(tev_log::Formatter& f, const JweBError& e) {
  switch (e.kind()) {
    case JweBError::Kind::BadEncoding:
      return f.write_str("BadEncoding(") && tev_json::log_debug(f, e.json_error()) && f.write_char(')');
    case JweBError::Kind::Serializing:
      return f.write_str("Serializing(") && tev_json::log_debug(f, e.json_error()) && f.write_char(')');
    case JweBError::Kind::Validation:
      break;
  }
  return f.write_str("Validation(") && tev_log::write_debug_str(f, e.text()) && f.write_char(')');
}

tev::Result<JweB, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<JweB>) {
  JweB e;
  DataMember data;
  TEV_TRY(tev_json::read_record(
      d, tev_json::Record{"JweB"}, tev_json::field("cty", e.cty), tev_json::field("kid", e.kid),
      tev_json::field("enc", e.enc), tev_json::field_or_default("iv", e.iv, deserialize),
      tev_json::field_or_default("data", data, read_data), tev_json::field_or_default("alg", e.alg),
      tev_json::field_or_default("p2c", e.p2c), tev_json::field_or_default("p2s", e.p2s, deserialize)));
  e.data = std::move(data.bytes);
  e.undecodable_data = std::move(data.undecodable);
  return e;
}

void write_json(tev_json::Writer& w, const JweB& e) {
  w.begin_object();
  w.field("cty", e.cty);
  w.field("kid", e.kid);
  w.field("enc", e.enc);
  write_bytes(w, "iv", e.iv);
  if (e.data.has_value()) {
    write_bytes(w, "data", e.data);
  } else if (e.undecodable_data.has_value()) {
    w.field("data", *e.undecodable_data);
  }
  if (e.alg.has_value()) w.field("alg", *e.alg);
  if (e.p2c.has_value()) w.field("p2c", *e.p2c);
  write_bytes(w, "p2s", e.p2s);
  w.end_object();
}

tev::Result<std::optional<JweB>, tev_json::Error> deserialize_optional(tev_json::Deserializer& d) {
  return tev_json::read<std::optional<JweB>>(d);
}

tev::Result<JweB, JweBError> JweB::from_text(std::string_view json) {
  auto e = tev_json::from_text<JweB>(json);
  if (!e.has_value()) return tev::Err(JweBError::bad_encoding(std::move(e).error()));
  return std::move(e).value();
}

tev::Result<JweB, JweBError> JweB::from_bytes(std::span<const std::uint8_t> json) {
  return from_text(std::string_view(reinterpret_cast<const char*>(json.data()), json.size()));
}

tev::Result<std::string, JweBError> JweB::to_json_string() const {
  tev_json::Writer w;
  write_json(w, *this);
  auto text = std::move(w).finish();
  if (!text.has_value()) return tev::Err(JweBError::serializing(std::move(text).error()));
  return std::move(text).value();
}

tev::Result<Bytes, JweBError> JweB::to_json() const {
  TEV_ASSIGN_OR_RETURN(std::string text, to_json_string());
  return Bytes(text.begin(), text.end());
}

}  // namespace tev_crypto_jweb
