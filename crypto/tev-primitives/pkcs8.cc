/*
 * Parses a PKCS#8 private key document into its private key and, when the version field is 1, its
 * public key. unwrap_key opens the outer SEQUENCE and passes a reader over its content to
 * unwrap_key_content, which consumes the fields in document order. Both results point into the
 * input, which must outlive them.
 */
#include "crypto/tev-primitives/pkcs8.h"

#include <algorithm>

namespace tev_primitives::pkcs8 {

namespace der = io::der;

namespace {

bool version_accepted(Version mode, std::uint8_t version) {
  switch (mode) {
    case Version::V1Only: return version == 0;
    case Version::V1OrV2: return version == 0 || version == 1;
    case Version::V2Only: return version == 1;
  }
  return false;
}

}  // namespace

tev::Result<UnwrappedKey, KeyRejected> unwrap_key_content(io::Bytes alg_id, Version mode, io::Reader& reader) {
  // The checks run in this order; the first that fails names the reason.
  auto version = der::small_nonnegative_integer(reader);
  if (!version.has_value()) return tev::Err(KeyRejected::invalid_encoding());
  // Values above 1 fail here in each mode. Whether 0 or 1 suits the mode is decided only after the
  // algorithm matches, so a mismatch in both reports wrong_algorithm.
  if (version.value() > 1) return tev::Err(KeyRejected::version_not_supported());

  auto alg = der::expect_tag_and_get_value(reader, der::Tag::kSequence);
  if (!alg.has_value()) return tev::Err(KeyRejected::invalid_encoding());
  // Lengths are compared too, so parameters count: an RSA identifier without its trailing 05 00
  // has 11 bytes against 13 and is refused.
  if (!std::equal(alg.value().begin(), alg.value().end(), alg_id.begin(), alg_id.end())) {
    return tev::Err(KeyRejected::wrong_algorithm());
  }
  if (!version_accepted(mode, version.value())) return tev::Err(KeyRejected::version_not_supported());

  auto private_key = der::expect_tag_and_get_value(reader, der::Tag::kOctetString);
  if (!private_key.has_value()) return tev::Err(KeyRejected::invalid_encoding());

  // Optional [0] attributes are stepped over by tag and length; their content is not examined or
  // returned.
  if (reader.peek(static_cast<std::uint8_t>(der::Tag::kContextSpecificConstructed0))) {
    if (!der::expect_tag_and_get_value(reader, der::Tag::kContextSpecificConstructed0).has_value()) {
      return tev::Err(KeyRejected::invalid_encoding());
    }
  }

  UnwrappedKey out{private_key.value(), std::nullopt};
  // Version 0: anything that follows is left for the enclosing reader to refuse.
  if (version.value() == 0) return out;

  if (reader.at_end()) return tev::Err(KeyRejected::public_key_is_missing());
  // The [1] wrapper must hold one BIT STRING and nothing more; bytes the lambda leaves unread make
  // nested fail.
  auto public_key = der::nested(reader, der::Tag::kContextSpecificConstructed1, KeyRejected::invalid_encoding(),
                                [](io::Reader& inner) -> tev::Result<io::Bytes, KeyRejected> {
                                  auto bits = der::bit_string_with_no_unused_bits(inner);
                                  if (!bits.has_value()) return tev::Err(KeyRejected::invalid_encoding());
                                  return bits.value();
                                });
  if (!public_key.has_value()) return tev::Err(std::move(public_key).error());
  out.public_key = public_key.value();
  return out;
}

tev::Result<UnwrappedKey, KeyRejected> unwrap_key(io::Bytes alg_id, Version version, io::Bytes input) {
  return io::read_all(input, KeyRejected::invalid_encoding(), [&](io::Reader& reader) {
    return der::nested(reader, der::Tag::kSequence, KeyRejected::invalid_encoding(),
                       [&](io::Reader& inner) { return unwrap_key_content(alg_id, version, inner); });
  });
}

}  // namespace tev_primitives::pkcs8
