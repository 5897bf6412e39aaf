/*
 * Builds the file models from stored attributes or from JSON, writes the two that hosts see, and
 * decodes file contents. Both create-parameter readers hand "content" to deserialize_bytes, which
 * sends a string through decode_canonical_base64 and reads an array byte by byte. The decoder
 * handles full groups of four itself and leaves the last group, where padding may occur, to
 * decode_final_group. Stored attributes take a separate path, from ItemFile::from_internal through
 * FileAttributes::from_internal. Each step returns at its first failure, so the order of checks
 * decides which message a caller gets.
 */
#include "sdk/tev-sdk-core/model/item_file.h"

#include <array>
#include <limits>
#include <utility>

namespace tev_sdk_core::model::item_file {

namespace {

// Symbol values run from 0 to 63, so 0xff cannot be mistaken for one.
constexpr std::uint8_t kInvalid = 0xff;
constexpr char kPad = '=';

// Filled at compile time. The pad character is not in the alphabet and so maps to kInvalid, which
// is why "=" is refused in any group that does not test for it first.
constexpr std::array<std::uint8_t, 256> make_decode_table() {
  std::array<std::uint8_t, 256> table{};
  for (auto& entry : table) entry = kInvalid;
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  }
  return table;
}
constexpr std::array<std::uint8_t, 256> kDecode = make_decode_table();

// The cast keeps bytes above 127 from turning negative where char is signed, so the result can
// index the 256-entry table.
std::uint8_t byte_at(std::string_view text, std::size_t i) { return static_cast<std::uint8_t>(text[i]); }

Base64Error invalid_symbol(std::size_t offset, std::uint8_t byte) {
  return Base64Error{Base64Error::Kind::InvalidSymbol, offset, byte};
}

// The last group of one to four symbols, starting at `start`: padding only
// at its end after at least two symbols, then the canonical checks.
tev::Result<void, Base64Error> decode_final_group(std::string_view text, std::size_t start, Bytes& out) {
  std::uint32_t bits = 0;
  std::size_t symbols = 0;
  std::size_t pads = 0;
  std::size_t first_pad = 0;
  std::uint8_t last_symbol = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    const std::uint8_t b = byte_at(text, i);
    if (b == kPad) {
      // One symbol carries 6 bits, less than a byte, so padding cannot start before the third
      // position: "a===" is refused at offset 1.
      if (i - start < 2) return tev::Err(invalid_symbol(i, b));
      if (pads == 0) first_pad = i;
      ++pads;
      continue;
    }
    // A symbol after padding blames the first pad, not the symbol: "aG=a" reports byte 61 at
    // offset 2.
    if (pads > 0) return tev::Err(invalid_symbol(first_pad, kPad));
    const std::uint8_t value = kDecode[b];
    if (value == kInvalid) return tev::Err(invalid_symbol(i, b));
    bits = (bits << 6) | value;
    last_symbol = b;
    ++symbols;
  }
  // Early pads have already returned, so this is a lone symbol and start + symbols is the length
  // of the whole text: "aGkha" gives 4 + 1 = 5.
  if (symbols < 2) return tev::Err(Base64Error{Base64Error::Kind::InvalidLength, start + symbols, 0});
  // Comes before the check of the unused bits, so "aG=" is reported as bad padding although its
  // last symbol is bad as well.
  if ((symbols + pads) % 4 != 0) return tev::Err(Base64Error{Base64Error::Kind::InvalidPadding});
  const std::size_t whole_bytes = symbols * 6 / 8;
  const std::size_t unused_bits = symbols * 6 - whole_bytes * 8;
  // Three symbols hold 18 bits: 2 bytes and 2 bits left over, which must be zero so that each byte
  // string has a single spelling. In "aGk=" the k is 36, binary 100100, and passes; in "aGl=" the
  // l is 37 and is refused. Two symbols leave 4 bits over, four leave none.
  if ((bits & ((1u << unused_bits) - 1)) != 0) {
    return tev::Err(Base64Error{Base64Error::Kind::InvalidLastSymbol, start + symbols - 1, last_symbol});
  }
  bits >>= unused_bits;
  // Highest byte first. For "aGk=" the 16 bits left are 0x6869, which gives 104 and then 105.
  for (std::size_t k = whole_bytes; k > 0; --k) out.push_back(static_cast<std::uint8_t>(bits >> ((k - 1) * 8)));
  return {};
}

}  // namespace

std::string Base64Error::message() const {
  switch (kind) {
    case Kind::InvalidSymbol:
      // The byte is printed as a number, so a line break appears as 10.
      return "Invalid symbol " + std::to_string(byte) + ", offset " + std::to_string(offset) + ".";
    case Kind::InvalidLength: return "Invalid input length: " + std::to_string(offset);
    case Kind::InvalidLastSymbol:
      return "Invalid last symbol " + std::to_string(byte) + ", offset " + std::to_string(offset) + ".";
    case Kind::InvalidPadding: return "Invalid padding";
  }
  return {};
}

tev::Result<FileAttributes, const char*> FileAttributes::from_internal(
    const tev_model_item::DocumentAttributes& attributes) {
  if (!attributes.document_id.has_value()) return tev::Err("missing document ID");
  // Tested before the cast below, which would turn 4294967296 into 0.
  if (attributes.unencrypted_size > std::numeric_limits<std::uint32_t>::max()) {
    return tev::Err("failed to convert to u32");
  }
  return FileAttributes{attributes.file_name, *attributes.document_id,
                        static_cast<std::uint32_t>(attributes.unencrypted_size)};
}

tev::Result<ItemFile, const char*> ItemFile::from_internal(const tev_model_item::DocumentAttributes& attributes,
                                                           std::string section_id, std::string field_id) {
  TEV_ASSIGN_OR_RETURN(FileAttributes converted, FileAttributes::from_internal(attributes));
  return ItemFile{std::move(converted), std::move(section_id), std::move(field_id)};
}

tev::Result<Bytes, Base64Error> decode_canonical_base64(std::string_view text) {
  Bytes out;
  // Besides accepting empty content, this protects the subtraction below: a length of 0 leaves a
  // rest of 0, and 0 - 4 would wrap around.
  if (text.empty()) return out;
  const std::size_t rest = text.size() % 4;
  // A lone trailing byte outside the alphabet (a line break, say) is named
  // before anything else.
  if (rest == 1) {
    const std::uint8_t last = byte_at(text, text.size() - 1);
    // A trailing "=" is let through here, so "aGk==" is refused by the group loop at offset 3,
    // where its first pad stands.
    if (last != kPad && kDecode[last] == kInvalid) return tev::Err(invalid_symbol(text.size() - 1, last));
  }
  // Every group but the last is four plain symbols.
  const std::size_t final_start = text.size() - (rest == 0 ? 4 : rest);
  // Three bytes for each full group plus three for a partial one, so the appends below need no
  // reallocation.
  out.reserve(text.size() / 4 * 3 + 3);
  for (std::size_t g = 0; g < final_start; g += 4) {
    std::uint32_t bits = 0;
    for (std::size_t i = g; i < g + 4; ++i) {
      const std::uint8_t value = kDecode[byte_at(text, i)];
      if (value == kInvalid) return tev::Err(invalid_symbol(i, byte_at(text, i)));
      bits = (bits << 6) | value;
    }
    // Four symbols make 24 bits; each cast keeps the low 8 of what the shift leaves.
    out.push_back(static_cast<std::uint8_t>(bits >> 16));
    out.push_back(static_cast<std::uint8_t>(bits >> 8));
    out.push_back(static_cast<std::uint8_t>(bits));
  }
  TEV_TRY(decode_final_group(text, final_start, out));
  return out;
}

tev::Result<Bytes, tev_json::Error> deserialize_bytes(tev_json::Deserializer& d) {
  TEV_ASSIGN_OR_RETURN(tev_json::Peek p, d.peek());
  if (p == tev_json::Peek::String) {
    TEV_ASSIGN_OR_RETURN(std::string text, d.read_string());
    auto bytes = decode_canonical_base64(text);
    // The decoder knows offsets within the text alone; place ties its message to the reader's
    // position in the JSON.
    if (!bytes.has_value()) return tev::Err(d.place(tev_json::Error::custom(bytes.error().message())));
    return std::move(bytes).value();
  }
  if (p == tev_json::Peek::Array) {
    Bytes out;
    // Elements are read as 8-bit integers, so 256 or -1 fails there and the bytes gathered so far
    // are discarded with out.
    TEV_TRY(tev_json::read_sequence(d, "a byte array", [&](tev_json::Deserializer& e) -> tev::Result<void, tev_json::Error> {
      TEV_ASSIGN_OR_RETURN(std::uint8_t b, tev_json::read<std::uint8_t>(e));
      out.push_back(b);
      return {};
    }));
    return out;
  }
  return tev::Err(d.invalid_type("a base64-encoded string or a byte array"));
}

tev::Result<FileAttributes, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<FileAttributes>) {
  FileAttributes a;
  // The order of the fields matters beyond reading objects: it gives the positions of the array
  // form and decides which missing member is named first.
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"FileAttributes"}, tev_json::field("name", a.name),
                                tev_json::field("id", a.id), tev_json::field("size", a.size)));
  return a;
}

tev::Result<ItemFile, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ItemFile>) {
  ItemFile f;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"ItemFile"}, tev_json::field("attributes", f.attributes),
                                tev_json::field("sectionId", f.section_id), tev_json::field("fieldId", f.field_id)));
  return f;
}

tev::Result<FileCreateParams, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                         tev_json::Tag<FileCreateParams>) {
  FileCreateParams p;
  // The extra argument replaces the usual reading of the member, which is how content comes to
  // accept Base64 text as well as an array.
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"FileCreateParams"}, tev_json::field("name", p.name),
                                tev_json::field("content", p.content, deserialize_bytes),
                                tev_json::field("sectionId", p.section_id), tev_json::field("fieldId", p.field_id)));
  return p;
}

tev::Result<DocumentCreateParams, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                             tev_json::Tag<DocumentCreateParams>) {
  DocumentCreateParams p;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"DocumentCreateParams"}, tev_json::field("name", p.name),
                                tev_json::field("content", p.content, deserialize_bytes)));
  return p;
}

void write_json(tev_json::Writer& w, const FileAttributes& attributes) {
  w.begin_object();
  w.field("name", attributes.name);
  w.field("id", attributes.id);
  w.field("size", attributes.size);
  w.end_object();
}

void write_json(tev_json::Writer& w, const ItemFile& file) {
  // The key order is part of the output that the tests compare as text.
  w.begin_object();
  w.field("attributes", file.attributes);
  w.field("sectionId", file.section_id);
  w.field("fieldId", file.field_id);
  w.end_object();
}

}  // namespace tev_sdk_core::model::item_file
