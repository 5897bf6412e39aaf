// A strict subset of DER (X.690) for reading key documents, over a
// bounds-checked byte cursor. Values are views into the input; nothing is
// copied. Every failure is Unspecified; callers turn it into their own error.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_DER_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_DER_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>

#include "crypto/tev-primitives/error.h"
#include "foundation/tev-base/result.h"

namespace tev_primitives::io {

using Bytes = std::span<const std::uint8_t>;

// A borrowed byte string and a position. Every read checks the remaining
// length first and never goes past the end; a failed read leaves the position
// unchanged.
class Reader {
 public:
  explicit Reader(Bytes input) : input_(input) {}

  bool at_end() const { return pos_ == input_.size(); }
  std::size_t remaining() const { return input_.size() - pos_; }
  // True when the next byte exists and equals `b`.
  bool peek(std::uint8_t b) const { return pos_ < input_.size() && input_[pos_] == b; }

  tev::Result<std::uint8_t, Unspecified> read_byte() {
    if (pos_ >= input_.size()) return tev::Err(Unspecified{});
    return input_[pos_++];
  }
  tev::Result<Bytes, Unspecified> read_bytes(std::size_t n) {
    if (n > remaining()) return tev::Err(Unspecified{});
    Bytes out = input_.subspan(pos_, n);
    pos_ += n;
    return out;
  }
  Bytes read_bytes_to_end() {
    Bytes out = input_.subspan(pos_);
    pos_ = input_.size();
    return out;
  }

 private:
  Bytes input_;
  std::size_t pos_ = 0;
};

// Runs `read(reader)` over all of `input`; bytes left over give `incomplete`.
// `read` returns tev::Result<T, E>.
template <class E, class F>
auto read_all(Bytes input, E incomplete, F&& read) -> std::invoke_result_t<F, Reader&> {
  Reader reader(input);
  auto result = std::forward<F>(read)(reader);
  if (result.has_value() && !reader.at_end()) return tev::Err(std::move(incomplete));
  return result;
}

namespace der {

// The one-byte tags in use.
enum class Tag : std::uint8_t {
  kInteger = 0x02,
  kBitString = 0x03,
  kOctetString = 0x04,
  kSequence = 0x30,
  kContextSpecificConstructed0 = 0xA0,
  kContextSpecificConstructed1 = 0xA1,
};

struct Tlv {
  std::uint8_t tag;
  Bytes value;
};

// Reads one TLV of any (low-number) tag: lengths in the short form, 81 xx
// (xx >= 0x80) or 82 xx yy (256 to 65535); everything else is refused.
tev::Result<Tlv, Unspecified> read_tag_and_get_value(Reader& reader);

// Reads one TLV and requires its tag to be `tag`.
tev::Result<Bytes, Unspecified> expect_tag_and_get_value(Reader& reader, Tag tag);

// The magnitude of a non-negative INTEGER: without the sign byte, or the single
// byte 0x00 for zero. A one-byte magnitude must be at least `min_value`.
tev::Result<Bytes, Unspecified> nonnegative_integer(Reader& reader, std::uint8_t min_value);

// A non-negative INTEGER whose magnitude is one byte (0 to 255).
tev::Result<std::uint8_t, Unspecified> small_nonnegative_integer(Reader& reader);

// The content of a BIT STRING whose unused-bits byte is 0, without that byte.
tev::Result<Bytes, Unspecified> bit_string_with_no_unused_bits(Reader& reader);

// Reads a TLV with `tag` and runs `inner(sub_reader)` over its value, which it
// must consume completely. A bad TLV or bytes left over give `error`; the
// inner step's own failure is passed on. `inner` returns tev::Result<T, E>.
template <class E, class F>
auto nested(Reader& reader, Tag tag, E error, F&& inner) -> std::invoke_result_t<F, Reader&> {
  auto value = expect_tag_and_get_value(reader, tag);
  if (!value.has_value()) return tev::Err(std::move(error));
  return read_all(value.value(), std::move(error), std::forward<F>(inner));
}

}  // namespace der
}  // namespace tev_primitives::io

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_DER_H_
