/*
 * Parses DER elements off a Reader in layers: one function decodes tag, length and value, the next
 * insists on a given tag, and the integer and bit-string readers check the content that comes
 * back. Returned spans point into the reader's input, so that memory must outlive them. A refusal
 * part way through leaves the reader after the bytes already consumed, not back at the start of
 * the element.
 */
#include "crypto/tev-primitives/der.h"

namespace tev_primitives::io::der {

tev::Result<Tlv, Unspecified> read_tag_and_get_value(Reader& reader) {
  TEV_ASSIGN_OR_RETURN(const std::uint8_t tag, reader.read_byte());
  // High-tag-number form (low five bits all ones) is not supported.
  if ((tag & 0x1F) == 0x1F) return tev::Err(Unspecified{});
  TEV_ASSIGN_OR_RETURN(const std::uint8_t first, reader.read_byte());
  std::size_t length = 0;
  if (first < 0x80) {
    length = first;
  } else if (first == 0x81) {
    TEV_ASSIGN_OR_RETURN(const std::uint8_t b, reader.read_byte());
    if (b < 0x80) return tev::Err(Unspecified{});  // not minimal
    length = b;
  } else if (first == 0x82) {
    TEV_ASSIGN_OR_RETURN(const std::uint8_t hi, reader.read_byte());
    TEV_ASSIGN_OR_RETURN(const std::uint8_t lo, reader.read_byte());
    if (hi == 0) return tev::Err(Unspecified{});  // not minimal
    // 82 01 00 gives (1 << 8) | 0 = 256.
    length = (static_cast<std::size_t>(hi) << 8) | lo;
  } else {
    // Indefinite form and lengths of three or more bytes.
    return tev::Err(Unspecified{});
  }
  TEV_ASSIGN_OR_RETURN(const Bytes value, reader.read_bytes(length));
  return Tlv{tag, value};
}

tev::Result<Bytes, Unspecified> expect_tag_and_get_value(Reader& reader, Tag tag) {
  TEV_ASSIGN_OR_RETURN(const Tlv tlv, read_tag_and_get_value(reader));
  // The whole element has been read by now, so a wrong tag still moves the reader past it.
  if (tlv.tag != static_cast<std::uint8_t>(tag)) return tev::Err(Unspecified{});
  return tlv.value;
}

tev::Result<Bytes, Unspecified> nonnegative_integer(Reader& reader, std::uint8_t min_value) {
  TEV_ASSIGN_OR_RETURN(Bytes value, expect_tag_and_get_value(reader, Tag::kInteger));
  if (value.empty()) return tev::Err(Unspecified{});
  if (value[0] == 0x00) {
    if (value.size() == 1) {
      if (min_value > 0) return tev::Err(Unspecified{});
      return value;
    }
    // A leading zero only stands in front of a byte with its top bit set.
    if ((value[1] & 0x80) == 0) return tev::Err(Unspecified{});
    value = value.subspan(1);
  } else if ((value[0] & 0x80) != 0) {
    return tev::Err(Unspecified{});  // negative
  }
  // Longer magnitudes need no comparison: their first byte is nonzero, so they are at least 256
  // and exceed any one-byte minimum.
  if (value.size() == 1 && value[0] < min_value) return tev::Err(Unspecified{});
  return value;
}

tev::Result<std::uint8_t, Unspecified> small_nonnegative_integer(Reader& reader) {
  TEV_ASSIGN_OR_RETURN(const Bytes magnitude, nonnegative_integer(reader, 0));
  if (magnitude.size() != 1) return tev::Err(Unspecified{});
  return magnitude[0];
}

tev::Result<Bytes, Unspecified> bit_string_with_no_unused_bits(Reader& reader) {
  TEV_ASSIGN_OR_RETURN(const Bytes value, expect_tag_and_get_value(reader, Tag::kBitString));
  // The first content byte counts unused bits, so empty content is malformed, while 03 01 00 is a
  // valid empty string and gives an empty span.
  if (value.empty() || value[0] != 0) return tev::Err(Unspecified{});
  return value.subspan(1);
}

}  // namespace tev_primitives::io::der
