/*
 * Rewrites an Ed25519 PKCS#8 document between its 83-byte and 85-byte forms and reads either one
 * into a key. Both conversions first run a shape predicate, then rebuild the document at fixed
 * offsets without parsing DER. ed25519_from_patched_pkcs8 tries the input as it stands and
 * converts only after a refusal. read_private_key_info is a separate DER walk whose result points
 * into the caller's buffer, so that buffer must outlive the PrivateKeyInfo.
 */
#include "crypto/tev-crypto-ec/ed25519_pkcs8.h"

#include <algorithm>

#include "crypto/tev-primitives/der.h"

namespace tev_crypto_ec {
namespace {

constexpr std::uint8_t kEd25519AlgId[] = {0x30, 0x05, 0x06, 0x03, 0x2B, 0x65, 0x70};
constexpr std::uint8_t kPrimitivesPublicHeader[] = {0xA1, 0x23, 0x03, 0x21};
constexpr std::uint8_t kPatchedPublicHeader[] = {0x81, 0x21};

// Reads up to index 11 with no bounds check, so the length must be checked first; both shape
// predicates do this through the order of their && operands.
bool has_alg_id(std::span<const std::uint8_t> b) { return std::equal(b.begin() + 5, b.begin() + 12, kEd25519AlgId); }

bool has_patched_shape(std::span<const std::uint8_t> b) {
  // b[1] is the outer SEQUENCE length, the total less two header bytes: 83 - 2 = 81 = 0x51, and 85
  // - 2 = 83 = 0x53 in the other form.
  return b.size() == kPatchedPkcs8Len && b[1] == 0x51 && has_alg_id(b) && b[48] == 0x81 && b[49] == 0x21;
}

bool has_primitives_shape(std::span<const std::uint8_t> b) {
  return b.size() == kPrimitivesPkcs8Len && b[1] == 0x53 && has_alg_id(b) &&
         std::equal(b.begin() + 48, b.begin() + 52, kPrimitivesPublicHeader);
}

}  // namespace

std::optional<std::array<std::uint8_t, kPrimitivesPkcs8Len>> less_safe_patched_ed25519_pkcs8_to_primitives(
    std::span<const std::uint8_t> b) {
  if (!has_patched_shape(b)) return std::nullopt;
  std::array<std::uint8_t, kPrimitivesPkcs8Len> out{};
  out[0] = b[0];
  out[1] = 0x53;
  std::copy(b.begin() + 2, b.begin() + 48, out.begin() + 2);
  std::copy(std::begin(kPrimitivesPublicHeader), std::end(kPrimitivesPublicHeader), out.begin() + 48);
  // Offset 50 is the unused-bits byte, so 33 bytes move to offset 52 and fill the output exactly:
  // 52 + 33 = 85.
  std::copy(b.begin() + 50, b.end(), out.begin() + 52);
  return out;
}

std::optional<std::array<std::uint8_t, kPatchedPkcs8Len>> less_safe_primitives_ed25519_pkcs8_to_patched(
    std::span<const std::uint8_t> b) {
  if (!has_primitives_shape(b)) return std::nullopt;
  std::array<std::uint8_t, kPatchedPkcs8Len> out{};
  out[0] = b[0];
  out[1] = 0x51;
  std::copy(b.begin() + 2, b.begin() + 48, out.begin() + 2);
  std::copy(std::begin(kPatchedPublicHeader), std::end(kPatchedPublicHeader), out.begin() + 48);
  std::copy(b.begin() + 52, b.end(), out.begin() + 50);
  return out;
}

tev::Result<tev_primitives::ed25519::Ed25519KeyPair, tev_primitives::KeyRejected> ed25519_from_patched_pkcs8(
    std::span<const std::uint8_t> b) {
  using tev_primitives::ed25519::Ed25519KeyPair;
  auto first = Ed25519KeyPair::from_pkcs8(b);
  if (first.has_value()) return first;
  auto converted = less_safe_patched_ed25519_pkcs8_to_primitives(b);
  // With no 83-byte shape there is nothing to retry, so the caller gets the error of the first
  // reading.
  if (!converted.has_value()) return first;
  auto second = Ed25519KeyPair::from_pkcs8(std::span<const std::uint8_t>(*converted));
  // The converted copy holds the private seed in a plain array, so it is wiped by hand, whether or
  // not the second reading succeeded.
  tev::internal::secure_wipe(converted->data(), converted->size());
  return second;
}

tev_log::FmtResult log_format(tev_log::Formatter& f, Pkcs8Error e) {
  return f.write_str(e == Pkcs8Error::Der ? "Der" : "UnsupportedVersion");
}

tev::Result<PrivateKeyInfo, Pkcs8Error> read_private_key_info(std::span<const std::uint8_t> der) {
  namespace io = tev_primitives::io;
  auto read = [](io::Reader& r) -> tev::Result<PrivateKeyInfo, Pkcs8Error> {
    PrivateKeyInfo info;
    auto version = io::der::small_nonnegative_integer(r);
    if (!version.has_value()) return tev::Err(Pkcs8Error::Der);
    if (*version > 1) return tev::Err(Pkcs8Error::UnsupportedVersion);
    info.version = *version;
    auto alg = io::der::expect_tag_and_get_value(r, io::der::Tag::kSequence);
    if (!alg.has_value()) return tev::Err(Pkcs8Error::Der);
    info.algorithm = *alg;
    auto key = io::der::expect_tag_and_get_value(r, io::der::Tag::kOctetString);
    if (!key.has_value()) return tev::Err(Pkcs8Error::Der);
    info.private_key = *key;
    if (r.peek(0xA0)) {  // attributes: [0] IMPLICIT SET, skipped
      if (!io::der::read_tag_and_get_value(r).has_value()) return tev::Err(Pkcs8Error::Der);
    }
    if (r.peek(0x81)) {  // publicKey: [1] IMPLICIT BIT STRING
      auto tlv = io::der::read_tag_and_get_value(r);
      // The emptiness test must precede value[0], the unused-bits count, which has to be 0. A
      // public key is accepted only with version 1.
      if (!tlv.has_value() || tlv->value.empty() || tlv->value[0] != 0 || info.version != 1) {
        return tev::Err(Pkcs8Error::Der);
      }
      info.public_key = tlv->value.subspan(1);
    }
    // A constructed [1] (0xA1) matches neither peek, so it is still unread here and gives Der, the
    // error on which from_primitives_pkcs8 tries its conversion.
    if (!r.at_end()) return tev::Err(Pkcs8Error::Der);
    return info;
  };
  io::Reader outer(der);
  auto body = io::der::expect_tag_and_get_value(outer, io::der::Tag::kSequence);
  if (!body.has_value() || !outer.at_end()) return tev::Err(Pkcs8Error::Der);
  io::Reader inner(*body);
  return read(inner);
}

tev::Result<PrivateKeyDocument, Pkcs8Error> PrivateKeyDocument::from_private_key_info(
    const PrivateKeyInfo&, std::span<const std::uint8_t> der) {
  // The document needs bytes of its own: from_primitives_pkcs8 wipes its converted buffer before
  // it returns.
  return PrivateKeyDocument(tev::SecretBytes(der));
}

}  // namespace tev_crypto_ec
