// ConstU8<N>: a field that stands for the one unsigned 8-bit number N (the
// version number of a stored document). Reading accepts N and nothing else.
#ifndef TEV_FOUNDATION_TEV_CONST_U8_CONST_U8_H_
#define TEV_FOUNDATION_TEV_CONST_U8_CONST_U8_H_

#include <cstdint>
#include <string>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-log/loggable.h"

namespace tev_const_u8 {

// A ConstU8 field held another number.
struct InvalidNumber {
  std::uint8_t expected;
  std::uint8_t found;
  friend bool operator==(const InvalidNumber&, const InvalidNumber&) = default;
};

// "Tried to construct a const u8 with an invalid number. Expected <expected> but found <found>"
tev_log::FmtResult log_format(tev_log::Formatter& f, const InvalidNumber& e);
std::string display(const InvalidNumber& e);

template <std::uint8_t N>
struct ConstU8 {
  static constexpr std::uint8_t kValue = N;
  constexpr std::uint8_t value() const { return N; }

  [[nodiscard]] static constexpr tev::Result<ConstU8, InvalidNumber> from_number(std::uint8_t number) {
    if (number != N) return tev::Err(InvalidNumber{N, number});
    return ConstU8{};
  }

  friend constexpr bool operator==(ConstU8, ConstU8) { return true; }
};

// JSON: an unsigned 8-bit number (other values fail with the reader's type or
// range error) that must be N, else the reader's custom error with the
// InvalidNumber text.
template <std::uint8_t N>
tev::Result<ConstU8<N>, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ConstU8<N>>) {
  TEV_ASSIGN_OR_RETURN(std::uint8_t number, tev_json::read<std::uint8_t>(d));
  auto field = ConstU8<N>::from_number(number);
  if (!field.has_value()) return tev::Err(tev_json::Error::custom(display(field.error())));
  return field.value();
}
template <std::uint8_t N>
void write_json(tev_json::Writer& w, ConstU8<N>) {
  w.unsigned_integer(N);
}

}  // namespace tev_const_u8

#endif  // TEV_FOUNDATION_TEV_CONST_U8_CONST_U8_H_
