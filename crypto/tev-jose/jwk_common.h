// What every JSON Web Key shares: the key type ("kty"), algorithm ("alg", also
// the "enc" of envelopes), key operation ("key_ops" elements), named curve
// ("crv"), and the key component: secret bytes carried as Base64url text.
//
// Enumeration values are read from their JSON text (exact bytes, no case
// folding), or from the one-member object {"<text>": null}; over a buffered
// value also from their position (KeyType, KeyAlgorithm, KeyOp only). There is
// no catch-all value: an unknown text fails with the reader's unknown-variant
// error. Log names (the text in logs and error texts) differ from the JSON
// texts for some values: KeyType::Oct is "oct" in JSON, "Oct" in logs.
#ifndef TEV_CRYPTO_TEV_JOSE_JWK_COMMON_H_
#define TEV_CRYPTO_TEV_JOSE_JWK_COMMON_H_

#include <cstdint>
#include <span>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-log/loggable.h"

namespace tev_jose::jwk {
class JwkError;
}

namespace tev_jose::jwk::common {

enum class KeyType : std::uint8_t { RSA, Oct, EC, OKP };
enum class KeyAlgorithm : std::uint8_t { RSAOAEP, RSAOAEP256, A256GCM, ECDHES, ES256 };
enum class KeyOp : std::uint8_t { Sign, Verify, Encrypt, Decrypt, WrapKey, UnwrapKey, DeriveKey, DeriveBits };
enum class NamedCurve : std::uint8_t { P256, X25519 };

std::string_view json_text(KeyType v);
std::string_view json_text(KeyAlgorithm v);
std::string_view json_text(KeyOp v);
std::string_view json_text(NamedCurve v);
std::string_view log_name(KeyType v);
std::string_view log_name(KeyAlgorithm v);
std::string_view log_name(KeyOp v);
std::string_view log_name(NamedCurve v);

// Log and debug forms: the log name.
inline tev_log::FmtResult log_format(tev_log::Formatter& f, KeyType v) { return f.write_str(log_name(v)); }
inline tev_log::FmtResult log_format(tev_log::Formatter& f, KeyAlgorithm v) { return f.write_str(log_name(v)); }
inline tev_log::FmtResult log_format(tev_log::Formatter& f, KeyOp v) { return f.write_str(log_name(v)); }
inline tev_log::FmtResult log_format(tev_log::Formatter& f, NamedCurve v) { return f.write_str(log_name(v)); }
inline tev_log::FmtResult log_debug(tev_log::Formatter& f, KeyType v) { return f.write_str(log_name(v)); }
inline tev_log::FmtResult log_debug(tev_log::Formatter& f, KeyAlgorithm v) { return f.write_str(log_name(v)); }
inline tev_log::FmtResult log_debug(tev_log::Formatter& f, KeyOp v) { return f.write_str(log_name(v)); }
inline tev_log::FmtResult log_debug(tev_log::Formatter& f, NamedCurve v) { return f.write_str(log_name(v)); }

tev::Result<KeyType, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<KeyType>);
tev::Result<KeyAlgorithm, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<KeyAlgorithm>);
tev::Result<KeyOp, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<KeyOp>);
tev::Result<NamedCurve, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<NamedCurve>);
// Curves are only read.
void write_json(tev_json::Writer& w, KeyType v);
void write_json(tev_json::Writer& w, KeyAlgorithm v);
void write_json(tev_json::Writer& w, KeyOp v);

// One key component: bytes of any length (zero included), wiped on release.
// Text form: Base64url without padding. Reading strips every trailing "=",
// then decodes strictly: only the URL-safe alphabet, length mod 4 not 1, and
// the unused low bits of the last character zero; anything else is
// JwkError::JwkBadEncoding (in JSON: a reader error "JwkBadEncoding").
class JwkKeyComponent {
 public:
  JwkKeyComponent() = default;
  explicit JwkKeyComponent(tev::SecretBytes bytes) : bytes_(std::move(bytes)) {}
  explicit JwkKeyComponent(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  JwkKeyComponent(JwkKeyComponent&&) noexcept = default;
  JwkKeyComponent& operator=(JwkKeyComponent&&) noexcept = default;
  JwkKeyComponent clone() const { return JwkKeyComponent(bytes_.span()); }

  [[nodiscard]] static tev::Result<JwkKeyComponent, JwkError> try_from(std::string_view text);

  std::span<const std::uint8_t> bytes() const { return bytes_.span(); }
  std::size_t size() const { return bytes_.size(); }
  // Gives the bytes up (the component is left empty).
  tev::SecretBytes take_bytes() && { return std::move(bytes_); }

  // The Base64url text; the component's bytes are wiped.
  tev::SecretString into_text() &&;

  // Constant-time in the contents.
  friend bool operator==(const JwkKeyComponent& a, const JwkKeyComponent& b) { return a.bytes_.equals(b.bytes_.span()); }

 private:
  tev::SecretBytes bytes_;
};

tev::Result<JwkKeyComponent, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<JwkKeyComponent>);
void write_json(tev_json::Writer& w, const JwkKeyComponent& c);

}  // namespace tev_jose::jwk::common

// JwkError (the result of JwkKeyComponent::try_from) needs the types above.
#include "crypto/tev-jose/jwk_error.h"

#endif  // TEV_CRYPTO_TEV_JOSE_JWK_COMMON_H_
