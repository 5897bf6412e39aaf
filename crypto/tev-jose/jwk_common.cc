/*
 * Converts the shared key enumerations and key components between their C++ values and JSON text.
 * Enumerations work through parallel tables indexed by the enumerator's number: reading finds the
 * index of a text and casts it, writing and logging look the index up. Components pass through
 * Base64url in both directions, and the plain buffers used on the way are wiped before they are
 * released.
 */
#include "crypto/tev-jose/jwk_common.h"

#include <array>

#include "crypto/tev-jose/jwk_error.h"
#include "foundation/tev-encoding/encoding.h"

namespace tev_jose::jwk::common {
namespace {

// Entry order in each table must match the enumerators in the header, since the index is cast in
// both directions. Swapping "oct" and "EC" here alone would make "EC" read as KeyType::Oct without
// any error.
constexpr std::string_view kKeyTypeJson[] = {"RSA", "oct", "EC", "OKP"};
constexpr std::string_view kKeyTypeLog[] = {"RSA", "Oct", "EC", "OKP"};
constexpr std::string_view kAlgorithmJson[] = {"RSA-OAEP", "RSA-OAEP-256", "A256GCM", "ECDH-ES", "ES256"};
constexpr std::string_view kAlgorithmLog[] = {"RSAOAEP", "RSAOAEP256", "A256GCM", "ECDHES", "ES256"};
constexpr std::string_view kKeyOpJson[] = {"sign",    "verify",    "encrypt",   "decrypt",
                                           "wrapKey", "unwrapKey", "deriveKey", "deriveBits"};
constexpr std::string_view kKeyOpLog[] = {"Sign",    "Verify",    "Encrypt",   "Decrypt",
                                          "WrapKey", "UnwrapKey", "DeriveKey", "DeriveBits"};
constexpr std::string_view kCurveJson[] = {"P-256", "X25519"};
constexpr std::string_view kCurveLog[] = {"P256", "X25519"};

// A value by its text, its one-member object form, or (buffered, when the type
// allows it) its position.
tev::Result<std::size_t, tev_json::Error> read_enum(tev_json::Deserializer& d, std::string_view name,
                                                    std::span<const std::string_view> texts, bool by_position) {
  const tev_json::Variants variants{name, texts};
  // A deserializer over plain text gives null here and goes straight to read_unit_enum, which is
  // why the text 2 is refused while a buffered 2 can select a variant.
  if (tev_json::ValueDeserializer* vd = d.as_value()) {
    const tev_json::Value* current = vd->current();
    if (current != nullptr && current->is_number() && by_position) {
      return tev_json::read_variant_identifier(d, variants);
    }
    // Catches buffered booleans, nulls and arrays, and also numbers when by_position is false, as
    // for curves.
    if (current != nullptr && !current->is_string() && !current->is_object()) {
      return tev::Err(d.invalid_type("variant identifier"));
    }
  }
  return tev_json::read_unit_enum(d, variants);
}

template <class E, std::size_t N>
tev::Result<E, tev_json::Error> read_enum_as(tev_json::Deserializer& d, std::string_view name,
                                            const std::string_view (&texts)[N], bool by_position) {
  TEV_ASSIGN_OR_RETURN(std::size_t i, read_enum(d, name, texts, by_position));
  // The index comes from a match in a table of N texts, so the cast gives a named enumerator as
  // long as the table and the enumeration have equal length.
  return static_cast<E>(i);
}

// Value of a URL-safe Base64 character (the caller knows it is one).
unsigned base64url_value(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A');
  if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a' + 26);
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0' + 52);
  return c == '-' ? 62u : 63u;
}

}  // namespace

// These lookups do no range check: the argument must be a named enumerator, not an arbitrary
// number cast to the type.
std::string_view json_text(KeyType v) { return kKeyTypeJson[static_cast<std::size_t>(v)]; }
std::string_view json_text(KeyAlgorithm v) { return kAlgorithmJson[static_cast<std::size_t>(v)]; }
std::string_view json_text(KeyOp v) { return kKeyOpJson[static_cast<std::size_t>(v)]; }
std::string_view json_text(NamedCurve v) { return kCurveJson[static_cast<std::size_t>(v)]; }
std::string_view log_name(KeyType v) { return kKeyTypeLog[static_cast<std::size_t>(v)]; }
std::string_view log_name(KeyAlgorithm v) { return kAlgorithmLog[static_cast<std::size_t>(v)]; }
std::string_view log_name(KeyOp v) { return kKeyOpLog[static_cast<std::size_t>(v)]; }
std::string_view log_name(NamedCurve v) { return kCurveLog[static_cast<std::size_t>(v)]; }

tev::Result<KeyType, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<KeyType>) {
  return read_enum_as<KeyType>(d, "KeyType", kKeyTypeJson, true);
}
tev::Result<KeyAlgorithm, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<KeyAlgorithm>) {
  return read_enum_as<KeyAlgorithm>(d, "KeyAlgorithm", kAlgorithmJson, true);
}
tev::Result<KeyOp, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<KeyOp>) {
  return read_enum_as<KeyOp>(d, "KeyOp", kKeyOpJson, true);
}
tev::Result<NamedCurve, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<NamedCurve>) {
  // Curves pass false, so a buffered 0 is refused rather than read as P256.
  return read_enum_as<NamedCurve>(d, "NamedCurve", kCurveJson, false);
}

void write_json(tev_json::Writer& w, KeyType v) { w.string(json_text(v)); }
void write_json(tev_json::Writer& w, KeyAlgorithm v) { w.string(json_text(v)); }
void write_json(tev_json::Writer& w, KeyOp v) { w.string(json_text(v)); }

tev::Result<JwkKeyComponent, JwkError> JwkKeyComponent::try_from(std::string_view text) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  // The decoder also refuses a length of 4n+1, such as "A". The bit check below would let that one
  // through, so it relies on this step.
  auto decoded = tev_encoding::from_base64url(text);
  if (!decoded.has_value()) return tev::Err(JwkError::jwk_bad_encoding());
  JwkKeyComponent out{tev::SecretBytes(std::span<const std::uint8_t>(*decoded))};
  // The component holds its own copy by now. Wiping the plain buffer before the bit check covers
  // the early return there as well.
  tev::internal::secure_wipe(decoded->data(), decoded->size());
  // The shared decoder ignores the bits of a final partial group; a key
  // component has exactly one text, so they must be zero.
  if (text.size() % 4 != 0) {
    // Two characters carry 12 bits for one byte, leaving 4 unused; three carry 18 for two bytes,
    // leaving 2. "AQ" ends in Q = 16, whose low four bits are zero, and passes; "AR" ends in R =
    // 17 and is refused. Empty text skips this block, so back() has a character to read.
    const unsigned unused_mask = text.size() % 4 == 2 ? 0x0F : 0x03;
    if ((base64url_value(text.back()) & unused_mask) != 0) return tev::Err(JwkError::jwk_bad_encoding());
  }
  return out;
}

tev::SecretString JwkKeyComponent::into_text() && {
  std::string text = tev_encoding::base64url(bytes_.span());
  tev::SecretString out(text);
  // The encoded text is as secret as the key, so the ordinary string is wiped once the secret
  // string has been made from it.
  tev::internal::secure_wipe(text.data(), text.size());
  bytes_.clear_and_release();
  return out;
}

tev::Result<JwkKeyComponent, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                        tev_json::Tag<JwkKeyComponent>) {
  TEV_ASSIGN_OR_RETURN(std::string text, tev_json::read<std::string>(d));
  auto component = JwkKeyComponent::try_from(text);
  // Wiped before the result is examined, so the key text is cleared on both the error and the
  // success path.
  tev::internal::secure_wipe(text.data(), text.size());
  if (!component.has_value()) return tev::Err(d.place(tev_json::Error::custom("JwkBadEncoding")));
  return std::move(component).value();
}

void write_json(tev_json::Writer& w, const JwkKeyComponent& c) {
  // into_text empties the component it is called on, so a clone is spent and the caller's
  // component stays usable.
  tev::SecretString text = c.clone().into_text();
  w.string(text.view());
}

}  // namespace tev_jose::jwk::common
