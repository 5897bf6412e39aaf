/*
 * Checks how file contents, file attributes and create parameters are read, which of them are
 * written back, and how stored attributes are converted. Content cases are wrapped by
 * create_params into a full object and read as FileCreateParams, so the Base64 decoder is
 * exercised through the JSON reader; other tests call the decoder directly on encoded bytes.
 * Refusal tables compare exact messages, which also fixes the order in which the checks run. The
 * conversion tests start from stored_attributes, which builds a complete stored record with a
 * chosen id and size.
 */
#include "sdk/tev-sdk-core/model/item_file.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <random>

#include "foundation/tev-encoding/encoding.h"
#include "sdk/tev-sdk-core/model/model_test_util.h"

namespace tev_sdk_core::model::item_file {
namespace {

using testing::read_error;
using testing::read_value;
using testing::rewritten;

using testing::Case;

// The content goes in as raw JSON, so callers supply the quotes of a string or the brackets of an
// array themselves.
std::string create_params(const std::string& content) {
  return R"({"name":"n","content":)" + content + R"(,"sectionId":"s","fieldId":"f"})";
}

TEST(FileCreateParams, ByteArrayAndPaddedBase64GiveTheSameBytes) {
  // Both spell the bytes 0x68 0x69: "aGk=" holds the symbol values 26, 6 and 36, and the two spare
  // bits of the last are zero.
  for (const char* content : {R"([104,105])", R"("aGk=")"}) {
    auto p = read_value<FileCreateParams>(create_params(content));
    ASSERT_TRUE(p.has_value()) << content;
    EXPECT_EQ(p.value(), (FileCreateParams{"n", Bytes{104, 105}, "s", "f"})) << content;
  }
  // An empty string and an empty array both count as present content with no bytes, not as a
  // missing member.
  for (const char* content : {R"("")", R"([])"}) {
    auto p = read_value<FileCreateParams>(create_params(content));
    ASSERT_TRUE(p.has_value()) << content;
    EXPECT_TRUE(p.value().content.empty());
  }
}

TEST(FileCreateParams, ContentRefusals) {
  // The row expecting "<read>" is the one that must succeed: A is 0, so the four unused bits in
  // "aA==" are zero, while G (6) and R (17) leave some set. "aGk=\n" holds a JSON escape, so the
  // decoder sees five bytes and names the line break at offset 4 before it looks at the pad.
  // "aGk==" also has five, but ends in a pad, so the first pad at offset 3 is named. Symbols of
  // the URL alphabet, "-" and "_", are refused.
  const Case cases[] = {
      {R"("aGk")", "Invalid padding"},
      {R"("aA==")", "<read>"},
      {R"("aG==")", "Invalid last symbol 71, offset 1."},
      {R"("aG=")", "Invalid padding"},
      {R"("aGk==")", "Invalid symbol 61, offset 3."},
      {R"("a")", "Invalid input length: 1"},
      {R"("aGkhaGk")", "Invalid padding"},
      {R"("aGkha")", "Invalid input length: 5"},
      {R"("aGk=\n")", "Invalid symbol 10, offset 4."},
      {R"("aGl=")", "Invalid last symbol 108, offset 2."},
      {R"("aR==")", "Invalid last symbol 82, offset 1."},
      {R"("=")", "Invalid symbol 61, offset 0."},
      {R"("a===")", "Invalid symbol 61, offset 1."},
      {R"("aG=a")", "Invalid symbol 61, offset 2."},
      {R"("aG-_")", "Invalid symbol 45, offset 2."},
      {R"("aGk= aGk=")", "Invalid symbol 61, offset 3."},
      {R"("a Gk")", "Invalid symbol 32, offset 1."},
      {R"([256])", "invalid value: integer `256`, expected u8"},
      {R"([-1])", "invalid value: integer `-1`, expected u8"},
      {R"([1.5])", "invalid type: floating point `1.5`, expected u8"},
      {R"(["1"])", "invalid type: string \"1\", expected u8"},
      {R"([null])", "invalid type: null, expected u8"},
      {R"([104,256])", "invalid value: integer `256`, expected u8"},
      {R"(null)", "invalid type: null, expected a base64-encoded string or a byte array"},
      {R"(5)", "invalid type: integer `5`, expected a base64-encoded string or a byte array"},
      {R"({})", "invalid type: map, expected a base64-encoded string or a byte array"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_error<FileCreateParams>(create_params(c.json)), c.expected) << c.json;
}

TEST(CanonicalBase64, DecodesWhatAnIndependentEncoderWrites) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  // Lengths 0 to 66 pass through all three remainders by 3, and so through endings with no pad,
  // one pad and two.
  for (std::size_t length = 0; length <= 66; ++length) {
    Bytes bytes(length);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    // The loop after this adds whatever pads are needed to reach a multiple of four, since the
    // decoder refuses unpadded text.
    std::string text = tev_encoding::base64(bytes);
    while (text.size() % 4 != 0) text += '=';
    auto decoded = decode_canonical_base64(text);
    ASSERT_TRUE(decoded.has_value()) << text << ": " << decoded.error().message();
    EXPECT_EQ(decoded.value(), bytes) << text;
  }
  // Every byte value, through the whole alphabet.
  Bytes all(256);
  // 256 bytes are 85 groups of three and one byte over, so this text ends in two pads.
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i);
  std::string text = tev_encoding::base64(all);
  while (text.size() % 4 != 0) text += '=';
  EXPECT_EQ(decode_canonical_base64(text).value(), all);
}

TEST(CanonicalBase64, PlacedErrorFromText) {
  // Goes through from_text to see that a decoder failure carries a position in the JSON, which the
  // message alone does not show.
  auto r = tev_json::from_text<FileCreateParams>(create_params(R"("aGk")"));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message(), "Invalid padding");
  EXPECT_TRUE(r.error().placed());
}

TEST(DocumentCreateParams, Reading) {
  auto p = read_value<DocumentCreateParams>(R"({"content":"aGk=","name":"doc.txt"})");
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p.value(), (DocumentCreateParams{"doc.txt", Bytes{104, 105}}));
  // With both members missing, name is reported, as it comes first in the record. Both are
  // required, so the array form needs two values.
  const Case refusals[] = {
      {R"({"name":"doc"})", "missing field `content`"},
      {R"({})", "missing field `name`"},
      {R"(["doc"])", "invalid length 1, expected struct DocumentCreateParams with 2 elements"},
      {R"("doc")", "invalid type: string \"doc\", expected struct DocumentCreateParams"},
  };
  for (const Case& c : refusals) EXPECT_EQ(read_error<DocumentCreateParams>(c.json), c.expected) << c.json;
  // The empty array in second place is valid content; the refusal is about the missing fourth
  // value.
  EXPECT_EQ(read_error<FileCreateParams>(R"(["n",[],"s"])"),
            "invalid length 3, expected struct FileCreateParams with 4 elements");
}

TEST(FileAttributes, SizeBoundsAndWriting) {
  EXPECT_EQ(rewritten<FileAttributes>(R"({"name":"a","id":"x","size":0})"), R"({"name":"a","id":"x","size":0})");
  // 4294967295 is the largest 32-bit size. The empty id passes because an id is kept as read,
  // without a test of its form.
  EXPECT_EQ(rewritten<FileAttributes>(R"({"size":4294967295,"id":"","name":"a"})"),
            R"({"name":"a","id":"","size":4294967295})");
  EXPECT_EQ(rewritten<FileAttributes>(R"(["a","x",3])"), R"({"name":"a","id":"x","size":3})");
  // One past the largest size is refused, not wrapped to 0. A size written 12.0 is refused too,
  // although its value is whole, because it is a floating point number in the JSON.
  const Case refusals[] = {
      {R"({"name":"a","id":"x","size":4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"name":"a","id":"x","size":-1})", "invalid value: integer `-1`, expected u32"},
      {R"({"name":"a","id":"x","size":12.0})", "invalid type: floating point `12.0`, expected u32"},
      {R"({"name":"a","id":"x","size":"1"})", "invalid type: string \"1\", expected u32"},
      {R"({"name":"a","id":7,"size":1})", "invalid type: integer `7`, expected a string"},
      {R"({"name":"a","id":"x"})", "missing field `size`"},
      {R"(["a","x"])", "invalid length 2, expected struct FileAttributes with 3 elements"},
      {R"(1)", "invalid type: integer `1`, expected struct FileAttributes"},
  };
  for (const Case& c : refusals) EXPECT_EQ(read_error<FileAttributes>(c.json), c.expected) << c.json;
}

TEST(ItemFile, ReadingAndWriting) {
  EXPECT_EQ(rewritten<ItemFile>(R"({"fieldId":"f","sectionId":"s","attributes":{"name":"a","id":"x","size":2}})"),
            R"({"attributes":{"name":"a","id":"x","size":2},"sectionId":"s","fieldId":"f"})");
  // Unlike the sectionId of an item field, this one may not be null. A null for attributes is
  // refused by the nested record, so the message names FileAttributes and not ItemFile.
  const Case refusals[] = {
      {R"({"attributes":{"name":"a","id":"x","size":2},"sectionId":"s"})", "missing field `fieldId`"},
      {R"({"attributes":{"name":"a","id":"x","size":2},"sectionId":null,"fieldId":"f"})",
       "invalid type: null, expected a string"},
      {R"({"attributes":null,"sectionId":"s","fieldId":"f"})", "invalid type: null, expected struct FileAttributes"},
      {R"([{"name":"a","id":"x","size":2},"s"])", "invalid length 2, expected struct ItemFile with 3 elements"},
      {R"(false)", "invalid type: boolean `false`, expected struct ItemFile"},
  };
  for (const Case& c : refusals) EXPECT_EQ(read_error<ItemFile>(c.json), c.expected) << c.json;
}

}  // namespace
}  // namespace tev_sdk_core::model::item_file

namespace tev_sdk_core::model::item_file {
namespace {

using testing::written;

// Gives a stored record in which everything but the id and the size is fixed. Passing nullopt
// leaves the document id unset.
tev_model_item::DocumentAttributes stored_attributes(std::optional<const char*> id, std::uint64_t size) {
  tev_model_item::DocumentAttributes a{
      .file_name = "scan.pdf",
      .nonce = tev_crypto_nonce::DecryptionNonce::try_from(std::vector<std::uint8_t>(12, 7)).value()};
  if (id) a.document_id = tev_uuid::Uuid<tev_uuid::File>(*id);
  a.unencrypted_size = size;
  // Differs from the unencrypted size, so a conversion that took the wrong one would show. For the
  // largest 64-bit size the unsigned sum wraps to 99, which does no harm, as the conversion reads
  // the unencrypted size.
  a.encrypted_size = size + 100;
  a.integrity_hash = {1, 2, 3};
  return a;
}

TEST(FileAttributes, FromStoredAttributes) {
  // The upper bound is inclusive: 4294967295 still converts, and one more is refused below.
  const auto largest = FileAttributes::from_internal(stored_attributes("doc1", 4294967295u));
  ASSERT_TRUE(largest.has_value());
  EXPECT_EQ(largest.value(), (FileAttributes{"scan.pdf", tev_uuid::Uuid<tev_uuid::File>("doc1"), 4294967295u}));

  struct Refusal {
    std::optional<const char*> id;
    std::uint64_t size;
    const char* message;
  };
  const Refusal refusals[] = {
      {std::nullopt, 10, "missing document ID"},
      {std::nullopt, 4294967296u, "missing document ID"},  // the id is checked first
      {"doc1", 4294967296u, "failed to convert to u32"},
      {"doc1", std::numeric_limits<std::uint64_t>::max(), "failed to convert to u32"},
  };
  for (const Refusal& r : refusals) {
    const auto converted = FileAttributes::from_internal(stored_attributes(r.id, r.size));
    ASSERT_FALSE(converted.has_value()) << r.message;
    // The error is a C string, so its text is compared here, not the pointer.
    EXPECT_STREQ(converted.error(), r.message);
  }
}

TEST(ItemFile, FromStoredAttributesKeepsTheIdsOrFails) {
  // The two ids have the same type, so distinct texts are needed to catch a swap of section and
  // field.
  const auto file = ItemFile::from_internal(stored_attributes("doc1", 7), "sec", "fld");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(written(file.value()), R"({"attributes":{"name":"scan.pdf","id":"doc1","size":7},"sectionId":"sec","fieldId":"fld"})");
  // The failure of the nested attributes comes through unchanged, even though both ids were given.
  const auto failed = ItemFile::from_internal(stored_attributes(std::nullopt, 7), "sec", "fld");
  ASSERT_FALSE(failed.has_value());
  EXPECT_STREQ(failed.error(), "missing document ID");
}

}  // namespace
}  // namespace tev_sdk_core::model::item_file
