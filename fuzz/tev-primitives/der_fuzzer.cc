// DER reader: every accepted TLV is canonical, so writing it back gives the
// bytes that were read; integers read back to a magnitude the writer accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "crypto/tev-primitives/der.h"
#include "crypto/tev-primitives/der_writer.h"

using namespace tev_primitives::io;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes input(data, size);
  {
    Reader r(input);
    while (!r.at_end()) {
      const std::size_t before = r.remaining();
      auto tlv = der::read_tag_and_get_value(r);
      // Arbitrary bytes may stop being DER at any point, so a failed read just ends the loop; the
      // checks cover accepted TLVs.
      if (!tlv.has_value()) break;
      const std::size_t consumed = before - r.remaining();
      // The shortest TLV is a tag byte plus a length byte, hence the lower bound of 2.
      check(consumed >= 2 && consumed <= size);
      // Rewriting the TLV reproduces the consumed bytes exactly.
      const auto value = tlv.value().value;
      const auto again = der_writer::write_all(static_cast<der::Tag>(tlv.value().tag),
                                               [&](der_writer::Accumulator& a) { a.write_bytes(value); });
      // The value is a view that ends where its TLV ends, so stepping back by the consumed count
      // lands on the tag: for 04 01 AA, one value byte minus 3 gives the 04.
      const std::uint8_t* start = value.data() + value.size() - consumed;
      check(again.size() == consumed && std::memcmp(again.data(), start, consumed) == 0);
    }
  }
  {
    Reader r(input);
    auto magnitude = der::nonnegative_integer(r, 0);
    if (magnitude.has_value()) {
      const Bytes m = magnitude.value();
      check(!m.empty());
      // Zero reads as the single byte 0 and is left out of the positive-integer round trip; other
      // magnitudes must have no leading zero.
      if (!(m.size() == 1 && m[0] == 0)) {
        check(m[0] != 0);
        der_writer::LengthMeasurement len;
        der_writer::write_positive_integer(len, m);
        der_writer::Writer w(len.len());
        der_writer::write_positive_integer(w, m);
        const auto out = std::move(w).into_bytes();
        // The integer was read from the first input byte, so its encoding must be a prefix of the
        // input. For 02 02 00 80 the magnitude is 80, and the writer has to put the 00 back. The
        // size test comes first so that memcmp stays within the input.
        check(out.size() <= size && std::memcmp(out.data(), data, out.size()) == 0);
      }
    }
  }
  {
    Reader r(input);
    (void)der::small_nonnegative_integer(r);
    Reader r2(input);
    (void)der::bit_string_with_no_unused_bits(r2);
    Reader r3(input);
    (void)der::nested(r3, der::Tag::kSequence, tev_primitives::Unspecified{},
                      [](Reader& inner) -> tev::Result<Bytes, tev_primitives::Unspecified> {
                        return der::expect_tag_and_get_value(inner, der::Tag::kOctetString);
                      });
  }
  return 0;
}
