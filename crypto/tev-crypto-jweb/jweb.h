// JweB: the envelope of every encrypted value, a flat JSON object
//   {"cty":"vq+jwk+json","kid":"…","enc":"A256GCM","iv":"<b64url>","data":"<b64url>"}
// with the optional, carried-but-not-interpreted "alg", "p2c" and "p2s".
//
// Reading: cty, kid and enc are required (the first missing one is named, in
// that order); unknown keys are skipped; a known key given twice fails; the
// positional array form [cty, kid, enc, iv, data, alg, p2c, p2s] is accepted.
// iv, data and p2s: null is absent; Base64url text is decoded with or without
// trailing "="; text that does not decode reads as absent, except for "data",
// whose undecodable text is kept (see `undecodable_data`) so that such an
// envelope fails to open instead of opening as empty.
// Writing: members in the order above, absent ones left out, bytes unpadded.
#ifndef TEV_CRYPTO_TEV_CRYPTO_JWEB_JWEB_H_
#define TEV_CRYPTO_TEV_CRYPTO_JWEB_JWEB_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "crypto/tev-crypto-kid/key_id.h"
#include "crypto/tev-jose/jwk_common.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_error.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-log/loggable.h"

namespace tev_crypto_jweb {

// The content type of every envelope this library makes.
inline constexpr std::string_view kContentType = "vq+jwk+json";

// The envelope's failure.
class [[nodiscard]] JweBError {
 public:
  enum class Kind : std::uint8_t { BadEncoding, Serializing, Validation };

  static JweBError bad_encoding(tev_json::Error e) { return JweBError(Kind::BadEncoding, std::move(e), {}); }
  static JweBError serializing(tev_json::Error e) { return JweBError(Kind::Serializing, std::move(e), {}); }
  static JweBError validation(std::string text) {
    return JweBError(Kind::Validation, tev_json::Error::custom(""), std::move(text));
  }

  Kind kind() const { return kind_; }
  // The JSON error of BadEncoding and Serializing.
  const tev_json::Error& json_error() const { return json_; }
  // The text of Validation.
  const std::string& text() const { return text_; }

  friend bool operator==(const JweBError&, const JweBError&) = default;

 private:
  JweBError(Kind kind, tev_json::Error json, std::string text)
      : kind_(kind), json_(std::move(json)), text_(std::move(text)) {}
  Kind kind_;
  tev_json::Error json_;
  std::string text_;
};

// "BadEncoding(<json error log form>)", "Serializing(…)", "Validation(<text>)".
tev_log::FmtResult log_format(tev_log::Formatter& f, const JweBError& e);
// The same with the JSON error's debug form, the text quoted.
tev_log::FmtResult log_debug(tev_log::Formatter& f, const JweBError& e);

using Bytes = std::vector<std::uint8_t>;

struct JweB {
  std::string cty;
  tev_crypto_kid::KeyId kid = tev_crypto_kid::KeyId::from_cow("");
  tev_jose::jwk::common::KeyAlgorithm enc = tev_jose::jwk::common::KeyAlgorithm::A256GCM;
  std::optional<Bytes> iv;
  std::optional<Bytes> data;
  std::optional<std::string> alg;
  std::optional<std::uint32_t> p2c;
  std::optional<Bytes> p2s;
  // A "data" text that was present but not Base64url (then `data` is absent).
  // Kept and written back unchanged; opening such an envelope fails.
  std::optional<std::string> undecodable_data;

  // Reads one envelope from a whole JSON text (only whitespace after it).
  [[nodiscard]] static tev::Result<JweB, JweBError> from_bytes(std::span<const std::uint8_t> json);
  [[nodiscard]] static tev::Result<JweB, JweBError> from_text(std::string_view json);
  // Compact JSON bytes.
  [[nodiscard]] tev::Result<Bytes, JweBError> to_json() const;
  [[nodiscard]] tev::Result<std::string, JweBError> to_json_string() const;

  friend bool operator==(const JweB&, const JweB&) = default;
};

tev::Result<JweB, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<JweB>);
void write_json(tev_json::Writer& w, const JweB& envelope);

// An envelope member that may be null: null gives none.
tev::Result<std::optional<JweB>, tev_json::Error> deserialize_optional(tev_json::Deserializer& d);

}  // namespace tev_crypto_jweb

#endif  // TEV_CRYPTO_TEV_CRYPTO_JWEB_JWEB_H_
