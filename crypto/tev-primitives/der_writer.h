// The DER writer: measures a value, then writes the whole TLV into a buffer
// allocated once with exactly the measured size.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_DER_WRITER_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_DER_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "crypto/tev-primitives/der.h"

namespace tev_primitives::io::der_writer {

class Accumulator {
 public:
  virtual void write_byte(std::uint8_t b) = 0;
  virtual void write_bytes(std::span<const std::uint8_t> bytes) = 0;

 protected:
  ~Accumulator() = default;
};

// Counts bytes; stores nothing.
class LengthMeasurement final : public Accumulator {
 public:
  void write_byte(std::uint8_t) override { len_ += 1; }
  void write_bytes(std::span<const std::uint8_t> bytes) override { len_ += bytes.size(); }
  std::size_t len() const { return len_; }

 private:
  std::size_t len_ = 0;
};

// Appends to a buffer reserved with the requested capacity.
class Writer final : public Accumulator {
 public:
  explicit Writer(std::size_t capacity) : requested_capacity_(capacity) { bytes_.reserve(capacity); }
  void write_byte(std::uint8_t b) override { bytes_.push_back(b); }
  void write_bytes(std::span<const std::uint8_t> bytes) override {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }
  std::size_t len() const { return bytes_.size(); }
  // The written bytes; the written length must equal the requested capacity.
  std::vector<std::uint8_t> into_bytes() &&;

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t requested_capacity_;
};

// Writes the DER length field of a value of `len` bytes (at most 65535).
void write_length(Accumulator& out, std::size_t len);
// Bytes the length field of a value of `len` bytes takes.
std::size_t length_field_len(std::size_t len);

// Writes tag, length and the value written by `write_value(Accumulator&)`,
// which must write the same bytes every time it runs.
template <class F>
std::vector<std::uint8_t> write_all(der::Tag tag, const F& write_value) {
  auto measure = [&write_value] {
    LengthMeasurement m;
    write_value(static_cast<Accumulator&>(m));
    return m.len();
  };
  const std::size_t value_len = measure();
  Writer out(1 + length_field_len(value_len) + value_len);
  out.write_byte(static_cast<std::uint8_t>(tag));
  write_length(out, measure());
  write_value(static_cast<Accumulator&>(out));
  return std::move(out).into_bytes();
}

// Writes a positive INTEGER from a big-endian magnitude that is non-empty and
// has no leading zero byte (a 0x00 is put in front of a top bit set).
void write_positive_integer(Accumulator& out, std::span<const std::uint8_t> magnitude);

}  // namespace tev_primitives::io::der_writer

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_DER_WRITER_H_
