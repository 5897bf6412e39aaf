/*
 * Converts the Jwk record to and from JSON. Text and bytes take one reading path, which ends in
 * read_json. Output has two paths: to_text goes through write_json, while to_json_object builds
 * the value member by member. A change to one must be made in the other, because the tests expect
 * the same text from both.
 */
#include "crypto/tev-jose/jwk_symmetric.h"

namespace tev_jose::jwk::symmetric {

tev::Result<Jwk, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<Jwk>) {
  Jwk jwk;
  // In the array form kty and alg may be null but must stand in their place;
  // k must be given (null allowed); ext and key_ops may be left off the end.
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"Jwk"}, tev_json::field_or_default("kty", jwk.kty),
                                tev_json::field("kid", jwk.kid), tev_json::field_or_default("alg", jwk.alg),
                                tev_json::field("k", jwk.k), tev_json::field_or_default("ext", jwk.ext),
                                tev_json::field_or_default("key_ops", jwk.key_ops)));
  return jwk;
}

void write_json(tev_json::Writer& w, const Jwk& jwk) {
  w.begin_object();
  if (jwk.kty.has_value()) w.field("kty", *jwk.kty);
  w.field("kid", jwk.kid);
  if (jwk.alg.has_value()) w.field("alg", *jwk.alg);
  w.field("k", jwk.k);
  w.field("ext", jwk.ext);
  if (jwk.key_ops.has_value()) w.field("key_ops", *jwk.key_ops);
  w.end_object();
}

tev::Result<Jwk, tev_json::Error> Jwk::from_text(std::string_view text) { return tev_json::from_text<Jwk>(text); }

tev::Result<Jwk, tev_json::Error> Jwk::from_bytes(std::span<const std::uint8_t> bytes) {
  // The view borrows the bytes and takes its length from the span, so no terminating zero is
  // needed.
  return from_text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

tev::Result<std::string, tev_json::Error> Jwk::to_text() const { return tev_json::to_json_string(*this); }

tev_json::Json Jwk::to_json_object() const {
  tev_json::Json out = tev_json::Json::object();
  if (kty.has_value()) out["kty"] = std::string(common::json_text(*kty));
  out["kid"] = kid.to_string();
  if (alg.has_value()) out["alg"] = std::string(common::json_text(*alg));
  if (k.has_value()) {
    // The method is const, so the text is taken from a clone and the record keeps its key. The
    // returned object holds the key text and is as secret as to_text's result.
    tev::SecretString text = k->clone().into_text();
    out["k"] = std::string(text.view());
  } else {
    out["k"] = nullptr;
  }
  if (ext.has_value()) out["ext"] = *ext;
  else out["ext"] = nullptr;
  // An empty list counts as present and gives [], unlike a list that was never set.
  if (key_ops.has_value()) {
    tev_json::Json ops = tev_json::Json::array();
    for (common::KeyOp op : *key_ops) ops.push_back(std::string(common::json_text(op)));
    out["key_ops"] = std::move(ops);
  }
  return out;
}

}  // namespace tev_jose::jwk::symmetric
