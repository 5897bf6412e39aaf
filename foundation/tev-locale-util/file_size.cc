/*
 * Picks a display unit for a byte count by range and renders the held unit as English text. The
 * choice is made on the exact integer, before any rounding, and the variant then carries it to
 * as_en_string. The three fractional units share decimal(), whose std::to_chars does not depend on
 * the locale.
 */
#include "foundation/tev-locale-util/file_size.h"

#include <charconv>
#include <string_view>
#include <system_error>

namespace tev_locale_util::file {

namespace {

constexpr std::uint64_t kKilo = std::uint64_t{1} << 10;
constexpr std::uint64_t kMega = std::uint64_t{1} << 20;
constexpr std::uint64_t kGiga = std::uint64_t{1} << 30;
constexpr std::uint64_t kTera = std::uint64_t{1} << 40;

// Fixed-point text of `value` with `digits` decimals (std::to_chars rounds
// the exact binary value, ties to even), trailing zeros and a bare point cut.
std::string decimal(double value, int digits, std::string_view unit) {
  char buf[400];  // enough for any finite double in fixed notation
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, digits);
  std::string_view text = r.ec == std::errc() ? std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)) : "0";
  // Only zeros after a point may go; without this test the text "0" would be cut to nothing.
  if (text.find('.') != std::string_view::npos) {
    while (text.back() == '0') text.remove_suffix(1);
    // The point ends the loop above, so "1024.0" becomes "1024." and then "1024", its own zero
    // kept.
    if (text.back() == '.') text.remove_suffix(1);
  }
  std::string out(text);
  out += unit;
  return out;
}

}  // namespace

// One byte short of 2^30 is still megabytes and rounds to "1024 MB", not "1 GB".
FileSize FileSize::from_byte_count(std::uint64_t bytes) {
  if (bytes < kKilo) return FileSize(Bytes{bytes});
  if (bytes < kMega) return FileSize(Kilobytes{bytes / kKilo});
  if (bytes < kGiga) return FileSize(Megabytes{static_cast<double>(bytes) / static_cast<double>(kMega)});
  if (bytes < kTera) return FileSize(Gigabytes{static_cast<double>(bytes) / static_cast<double>(kGiga)});
  return FileSize(Terabytes{static_cast<double>(bytes) / static_cast<double>(kTera)});
}

std::string FileSize::as_en_string() const {
  struct Visitor {
    std::string operator()(Bytes b) const { return b.count == 1 ? "1 byte" : std::to_string(b.count) + " bytes"; }
    std::string operator()(Kilobytes k) const { return std::to_string(k.count) + " KB"; }
    std::string operator()(Megabytes m) const { return decimal(m.value, 1, " MB"); }
    std::string operator()(Gigabytes g) const { return decimal(g.value, 2, " GB"); }
    std::string operator()(Terabytes t) const { return decimal(t.value, 2, " TB"); }
  };
  // Visiting needs an overload for each alternative, so a unit added to Variant does not compile
  // until it has a text here.
  return std::visit(Visitor{}, value_);
}

}  // namespace tev_locale_util::file
