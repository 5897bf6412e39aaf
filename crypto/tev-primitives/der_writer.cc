/*
 * Encodes DER through the Accumulator interface, so that the same code can run over a counter
 * first and over the real buffer afterwards. length_field_len() and write_length() must switch
 * forms at the same sizes, because one sizes the buffer that the other fills. into_bytes()
 * compares the totals at the end.
 */
#include "crypto/tev-primitives/der_writer.h"

#include "foundation/tev-log/panic.h"

namespace tev_primitives::io::der_writer {

namespace {

// The writer's preconditions are the callers' to keep; a breach is a bug.
void require(bool ok, const char* what) {
  if (!ok) tev_log::forward_panic(tev_log::LoggableString(what));
}

}  // namespace

std::vector<std::uint8_t> Writer::into_bytes() && {
  // The vector would simply grow past its reservation, so this check catches too many bytes as
  // well as too few.
  require(bytes_.size() == requested_capacity_, "DER writer: written length differs from the measured length");
  bytes_.shrink_to_fit();
  // A member is not moved implicitly on return; without std::move the buffer would be copied.
  return std::move(bytes_);
}

std::size_t length_field_len(std::size_t len) {
  require(len <= 0xFFFF, "DER writer: value longer than 65535 bytes");
  if (len < 0x80) return 1;
  if (len < 0x100) return 2;
  return 3;
}

void write_length(Accumulator& out, std::size_t len) {
  require(len <= 0xFFFF, "DER writer: value longer than 65535 bytes");
  if (len < 0x80) {
    out.write_byte(static_cast<std::uint8_t>(len));
  } else if (len < 0x100) {
    out.write_byte(0x81);
    out.write_byte(static_cast<std::uint8_t>(len));
  } else {
    out.write_byte(0x82);
    out.write_byte(static_cast<std::uint8_t>(len >> 8));
    out.write_byte(static_cast<std::uint8_t>(len));
  }
}

void write_positive_integer(Accumulator& out, std::span<const std::uint8_t> magnitude) {
  require(!magnitude.empty() && magnitude[0] != 0, "DER writer: integer magnitude empty or with a leading zero");
  const bool pad = (magnitude[0] & 0x80) != 0;
  out.write_byte(static_cast<std::uint8_t>(der::Tag::kInteger));
  // The padding byte counts as content: magnitude 80 is written as 02 02 00 80.
  write_length(out, magnitude.size() + (pad ? 1 : 0));
  if (pad) out.write_byte(0x00);
  out.write_bytes(magnitude);
}

}  // namespace tev_primitives::io::der_writer
