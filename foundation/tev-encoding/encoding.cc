/*
 * Turns bytes into text and back through one pair of bit-regrouping loops, encode_bits and
 * decode_bits, which the public functions call with an alphabet or reverse table and a width of 4,
 * 5 or 6 bits. Hex encoding alone has its own loop. What a decoder forgives is settled before
 * decode_bits by stripping or filtering the text, or by its last argument. The tables are built at
 * compile time and never change.
 */
#include "foundation/tev-encoding/encoding.h"

#include <array>

namespace tev_encoding {
namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::string_view kBase32Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kBase64UrlAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

constexpr std::int8_t kInvalid = -1;

// Value of each byte in an alphabet, kInvalid for bytes outside it.
using ReverseTable = std::array<std::int8_t, 256>;
constexpr ReverseTable reverse_table(std::string_view alphabet) {
  ReverseTable table{};
  // Zero is the value of a real character, so unused entries need a mark of their own.
  for (auto& v : table) v = kInvalid;
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    // char may be signed; without the cast a byte from 0x80 up could give a negative index.
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  }
  return table;
}
constexpr ReverseTable kBase32Values = reverse_table(kBase32Alphabet);
constexpr ReverseTable kBase64Values = reverse_table(kBase64Alphabet);
constexpr ReverseTable kBase64UrlValues = reverse_table(kBase64UrlAlphabet);

constexpr ReverseTable hex_values() {
  ReverseTable table = reverse_table(kHexDigits);
  // Adds the upper-case digits beside the lower-case ones, "A" as 10 up to "F" as 15.
  for (char c = 'A'; c <= 'F'; ++c) table[static_cast<unsigned char>(c)] = static_cast<std::int8_t>(c - 'A' + 10);
  return table;
}
constexpr ReverseTable kHexValues = hex_values();

// Writes the bytes `bits` bits per character, the last partial group padded
// with zero bits.
std::string encode_bits(std::span<const std::uint8_t> bytes, std::string_view alphabet, unsigned bits) {
  std::string out;
  out.reserve((bytes.size() * 8 + bits - 1) / bits);
  const unsigned mask = (1u << bits) - 1;
  std::uint32_t acc = 0;
  unsigned held = 0;
  for (std::uint8_t b : bytes) {
    acc = (acc << 8) | b;
    held += 8;
    while (held >= bits) {
      held -= bits;
      out.push_back(alphabet[(acc >> held) & mask]);
    }
    // Keeps just the bits not yet written. For 0x66 at 6 bits, 25 ("Z") is written and binary 10
    // stays; the last step shifts it to 32 ("g"), giving "Zg".
    acc &= (1u << held) - 1;
  }
  if (held > 0) out.push_back(alphabet[(acc << (bits - held)) & mask]);
  return out;
}

// Reads unpadded text of `bits` bits per character. Lengths that leave a
// whole character unused, or fewer bits than a byte, fail; so do non-zero
// leftover bits unless `ignore_leftover_bits`.
DecodeResult decode_bits(std::string_view text, const ReverseTable& values, unsigned bits,
                         bool ignore_leftover_bits) {
  const std::size_t total_bits = text.size() * bits;
  // At 6 bits, one character leaves 6 bits over and fails, while two leave 4 and pass. At 4 bits,
  // any odd length leaves 4 and fails.
  const std::size_t leftover = total_bits % 8;
  // A valid final group leaves fewer bits over than one character carries.
  if (leftover >= bits) return tev::Err(DecodeError{});
  Bytes out;
  out.reserve(total_bits / 8);
  std::uint32_t acc = 0;
  unsigned held = 0;
  for (char c : text) {
    const std::int8_t v = values[static_cast<unsigned char>(c)];
    if (v == kInvalid) return tev::Err(DecodeError{});
    acc = (acc << bits) | static_cast<std::uint32_t>(v);
    held += bits;
    // One test is enough: at most 7 held bits plus 6 new ones make 13, which is less than two
    // bytes.
    if (held >= 8) {
      held -= 8;
      out.push_back(static_cast<std::uint8_t>(acc >> held));
      acc &= (1u << held) - 1;
    }
  }
  // acc now holds only the leftover bits. Base64 "QR" yields 0x41 with 1 left over, so it fails
  // unless leftovers are ignored.
  if (!ignore_leftover_bits && acc != 0) return tev::Err(DecodeError{});
  return out;
}

// The length of the run is not compared with the text, so "QQ=" and "QQ====" both become "QQ".
std::string_view strip_trailing_padding(std::string_view text) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  return text;
}

}  // namespace

std::string hex(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    out.push_back(kHexDigits[b >> 4]);
    out.push_back(kHexDigits[b & 0x0f]);
  }
  return out;
}

std::string base32(std::span<const std::uint8_t> bytes) { return encode_bits(bytes, kBase32Alphabet, 5); }
std::string base64(std::span<const std::uint8_t> bytes, Padding padding) {
  std::string out = encode_bits(bytes, kBase64Alphabet, 6);
  // Two characters over a group need two "=", three need one; the outer remainder turns 4 into 0
  // for whole groups.
  if (padding == Padding::Equals) out.append((4 - out.size() % 4) % 4, '=');
  return out;
}
std::string base64url(std::span<const std::uint8_t> bytes) { return encode_bits(bytes, kBase64UrlAlphabet, 6); }

DecodeResult from_hex(std::string_view text) { return decode_bits(text, kHexValues, 4, false); }

DecodeResult from_base32(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    // Folding comes before the lookup because the table knows upper case only; otherwise
    // lower-case letters would be dropped as noise.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (kBase32Values[static_cast<unsigned char>(c)] != kInvalid) kept.push_back(c);
  }
  return decode_bits(kept, kBase32Values, 5, false);
}

DecodeResult from_base64(std::string_view text) {
  return decode_bits(strip_trailing_padding(text), kBase64Values, 6, false);
}

DecodeResult from_base64url(std::string_view text) {
  return decode_bits(strip_trailing_padding(text), kBase64UrlValues, 6, true);
}

}  // namespace tev_encoding
