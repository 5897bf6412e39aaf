/*
 * Checks the DER reader and writer against hand-written byte strings and against each other.
 * Reader tests walk tables of hex inputs in which nullopt marks one that must be refused. Writer
 * tests compare the output with expected hex, read it back, and confirm that broken preconditions
 * panic. The input vectors have to stay alive while a Reader or a returned span is in use, because
 * both only borrow the bytes.
 */
#include "crypto/tev-primitives/der.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "crypto/tev-primitives/der_testing.h"
#include "crypto/tev-primitives/der_writer.h"
#include "foundation/tev-log/panic.h"

namespace tev_primitives::io {
namespace {

using der_testing::ByteVec;
using der_testing::from_hex;
using der_testing::to_hex;
using der_testing::tlv;

// Reads one TLV of any tag; the value's length, or nullopt when refused.
std::optional<std::size_t> value_len(const ByteVec& input) {
  Reader r(input);
  // Inside this function the local name hides the tlv() helper.
  auto tlv = der::read_tag_and_get_value(r);
  if (!tlv.has_value()) return std::nullopt;
  return tlv.value().value.size();
}

TEST(DerReaderTest, LengthForms) {
  // The sizes sit on both sides of each change of length form: 127 and 128 for short to 81, 255
  // and 256 for 81 to 82.
  const ByteVec v127(127, 0xAB), v128(128, 0xAB), v255(255, 0xAB), v256(256, 0xAB);
  const struct {
    const char* name;
    ByteVec input;
    std::optional<std::size_t> len;
  } cases[] = {
      {"short 0", from_hex("04 00"), 0},
      {"short 127", der_testing::cat({from_hex("04 7F"), v127}), 127},
      {"81 7F not minimal", der_testing::cat({from_hex("04 81 7F"), v127}), std::nullopt},
      {"81 80", der_testing::cat({from_hex("04 81 80"), v128}), 128},
      {"81 FF", der_testing::cat({from_hex("04 81 FF"), v255}), 255},
      {"82 00 FF not minimal", der_testing::cat({from_hex("04 82 00 FF"), v255}), std::nullopt},
      {"82 01 00", der_testing::cat({from_hex("04 82 01 00"), v256}), 256},
      {"80 indefinite", from_hex("04 80 00 00"), std::nullopt},
      {"83 three bytes", der_testing::cat({from_hex("04 83 00 01 00"), v256}), std::nullopt},
      {"84 four bytes", from_hex("04 84 00 00 00 01 00"), std::nullopt},
      {"FF", from_hex("04 FF 00"), std::nullopt},
      {"length beyond input", from_hex("04 03 01 02"), std::nullopt},
      {"81 without its byte", from_hex("04 81"), std::nullopt},
      {"82 with one byte", from_hex("04 82 01"), std::nullopt},
      {"tag alone", from_hex("04"), std::nullopt},
      {"empty input", ByteVec{}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(value_len(c.input), c.len) << c.name;
}

TEST(DerReaderTest, HighTagNumberFormIsRefused) {
  // These tags differ only in their top three bits; the low five are all ones, as in 0xBF & 0x1F =
  // 0x1F.
  for (std::uint8_t tag : {0x1F, 0x3F, 0xBF, 0xFF}) {
    EXPECT_EQ(value_len(ByteVec{tag, 0x00}), std::nullopt) << int(tag);
    EXPECT_EQ(value_len(ByteVec{tag, 0x01, 0x01}), std::nullopt) << int(tag);
  }
  // 0x1E is one below the refused pattern, so accepting it with the same empty value shows that
  // the tag alone caused the refusals above.
  EXPECT_EQ(value_len(ByteVec{0x1E, 0x00}), 0u);
}

TEST(DerReaderTest, ExpectTagAdvancesPastValueAndChecksTag) {
  const ByteVec input = from_hex("04 02 AA BB 02 01 05");
  Reader r(input);
  auto v = der::expect_tag_and_get_value(r, der::Tag::kOctetString);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(to_hex(v.value()), "aabb");
  // The reader now stands at 02 01 05, a well-formed element with another tag. Had the first call
  // not advanced, this one would find 04 02 again and succeed, so the refusal proves both the
  // advance and the tag check.
  EXPECT_FALSE(der::expect_tag_and_get_value(r, der::Tag::kOctetString).has_value());
}

TEST(DerReaderTest, NonNegativeInteger) {
  const struct {
    const char* input;
    std::uint8_t min;
    std::optional<std::string> magnitude;
  } cases[] = {
      {"02 01 00", 0, "00"},
      {"02 01 00", 1, std::nullopt},
      {"02 02 00 7F", 0, std::nullopt},
      {"02 02 00 80", 0, "80"},
      {"02 03 00 FF 01", 0, "ff01"},
      {"02 01 80", 0, std::nullopt},
      {"02 01 FF", 0, std::nullopt},
      {"02 00", 0, std::nullopt},
      {"02 01 7F", 0, "7f"},
      {"02 01 01", 1, "01"},
      {"02 01 02", 3, std::nullopt},
      {"02 02 01 00", 0, "0100"},
      {"04 01 01", 0, std::nullopt},
  };
  for (const auto& c : cases) {
    const ByteVec input = from_hex(c.input);
    Reader r(input);
    auto m = der::nonnegative_integer(r, c.min);
    if (c.magnitude) {
      // ASSERT_TRUE leaves the test on a wrong refusal, so m.value() is not reached without a
      // value.
      ASSERT_TRUE(m.has_value()) << c.input;
      EXPECT_EQ(to_hex(m.value()), *c.magnitude) << c.input;
    } else {
      EXPECT_FALSE(m.has_value()) << c.input;
    }
  }
}

TEST(DerReaderTest, SmallNonNegativeIntegerIsOneByteMagnitude) {
  const struct {
    // The limit is on the magnitude, not the content: 02 02 00 80 has two content bytes but gives
    // 128 once the sign byte is gone, while 02 02 01 00 is 256 and needs two bytes.
    const char* input;
    std::optional<int> value;
  } cases[] = {{"02 01 00", 0}, {"02 01 01", 1}, {"02 02 00 80", 128}, {"02 02 00 FF", 255}, {"02 02 01 00", std::nullopt}};
  for (const auto& c : cases) {
    const ByteVec input = from_hex(c.input);
    Reader r(input);
    auto v = der::small_nonnegative_integer(r);
    ASSERT_EQ(v.has_value(), c.value.has_value()) << c.input;
    if (c.value) {
      EXPECT_EQ(v.value(), *c.value) << c.input;
    }
  }
}

TEST(DerReaderTest, NestedMustConsumeItsValue) {
  auto read_int = [](Reader& r) -> tev::Result<Bytes, Unspecified> { return der::nonnegative_integer(r, 0); };
  {
    const ByteVec input = from_hex("30 03 02 01 07");
    Reader r(input);
    auto v = der::nested(r, der::Tag::kSequence, Unspecified{}, read_int);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(to_hex(v.value()), "07");
    // The outer reader is past the whole sequence, since the inner step ran on a separate reader
    // over the value.
    EXPECT_TRUE(r.at_end());
  }
  // Each input breaks a different step: a spare 00 after the integer inside the sequence, an outer
  // tag 31 instead of 30, and an inner tag 04 that read_int itself refuses.
  for (const char* bad : {"30 04 02 01 07 00", "31 03 02 01 07", "30 03 04 01 07"}) {
    const ByteVec input = from_hex(bad);
    Reader r(input);
    EXPECT_FALSE(der::nested(r, der::Tag::kSequence, Unspecified{}, read_int).has_value()) << bad;
  }
}

TEST(DerWriterTest, PositiveInteger) {
  const struct {
    const char* magnitude;
    const char* expected;
  } cases[] = {
      {"7F", "02017f"},
      {"80", "02020080"},
      {"01 00 01", "0203010001"},
      {"FF FF", "020300ffff"},
  };
  for (const auto& c : cases) {
    const ByteVec m = from_hex(c.magnitude);
    // The same call runs twice, first to count and then to write, because into_bytes() panics
    // unless the written length equals the capacity given to the Writer.
    der_writer::LengthMeasurement measure;
    der_writer::write_positive_integer(measure, m);
    der_writer::Writer w(measure.len());
    der_writer::write_positive_integer(w, m);
    EXPECT_EQ(to_hex(std::move(w).into_bytes()), c.expected);
  }
  // A 128-byte magnitude with its top bit set takes 129 content bytes: 81 81.
  const ByteVec big(128, 0x80);
  der_writer::LengthMeasurement measure;
  der_writer::write_positive_integer(measure, big);
  der_writer::Writer w(measure.len());
  der_writer::write_positive_integer(w, big);
  const auto out = std::move(w).into_bytes();
  EXPECT_EQ(to_hex(std::span(out).first(4)), "02818100");
  // Four bytes come before the magnitude: tag 02, length 81 81 and the padding 00. The total is
  // 132.
  EXPECT_EQ(out.size(), 4u + 128u);
}

TEST(DerWriterTest, WriteAllLengthFieldsAndReadsBack) {
  const struct {
    std::size_t content;
    const char* header;
  } cases[] = {{0, "3000"}, {127, "307f"}, {128, "308180"}, {255, "3081ff"}, {256, "30820100"}, {65535, "3082ffff"}};
  for (const auto& c : cases) {
    const ByteVec content(c.content, 0x5A);
    const auto out = der_writer::write_all(der::Tag::kSequence,
                                           [&](der_writer::Accumulator& a) { a.write_bytes(content); });
    // Two hex digits stand for one byte, so "30820100" is a 4-byte header.
    const std::size_t header_len = std::string(c.header).size() / 2;
    ASSERT_EQ(out.size(), header_len + c.content);
    EXPECT_EQ(to_hex(std::span(out).first(header_len)), c.header);
    // tlv() builds its length field without the writer's code, so an error in one of them shows up
    // as a difference.
    EXPECT_EQ(out, tlv(0x30, content));
    // Equal capacity and size mean that the returned buffer carries no spare room.
    EXPECT_EQ(out.capacity(), out.size());
    Reader r(out);
    auto back = der::expect_tag_and_get_value(r, der::Tag::kSequence);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back.value().size(), c.content);
    EXPECT_TRUE(r.at_end());
  }
}

TEST(DerWriterTest, BrokenPreconditionsAreReportedNotWritten) {
  der_writer::LengthMeasurement m;
  EXPECT_THROW(der_writer::write_positive_integer(m, ByteVec{}), tev_log::Panic);
  // A magnitude must come without its sign byte; the writer adds the 00 before 80 itself.
  EXPECT_THROW(der_writer::write_positive_integer(m, from_hex("00 80")), tev_log::Panic);
  der_writer::Writer short_write(3);
  // One byte written against a capacity of 3 is a shortfall that into_bytes() has to report.
  short_write.write_byte(0x05);
  EXPECT_THROW((void)std::move(short_write).into_bytes(), tev_log::Panic);
  // 65536 is one more than the length field can hold. The panic comes from length_field_len()
  // after the measuring pass, before a Writer exists.
  EXPECT_THROW((void)der_writer::write_all(der::Tag::kSequence,
                                           [](der_writer::Accumulator& a) { a.write_bytes(ByteVec(65536)); }),
               tev_log::Panic);
}

}  // namespace
}  // namespace tev_primitives::io
