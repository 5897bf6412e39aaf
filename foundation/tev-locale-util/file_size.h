// A byte count in the unit chosen for display, and its English text.
#ifndef TEV_FOUNDATION_TEV_LOCALE_UTIL_FILE_SIZE_H_
#define TEV_FOUNDATION_TEV_LOCALE_UTIL_FILE_SIZE_H_

#include <cstdint>
#include <string>
#include <variant>

namespace tev_locale_util::file {

// Units are powers of two: a kilobyte is 1024 bytes, a megabyte 2^20 bytes,
// a gigabyte 2^30, a terabyte 2^40.
class FileSize {
 public:
  struct Bytes {
    std::uint64_t count;
  };
  struct Kilobytes {
    std::uint64_t count;
  };
  struct Megabytes {
    double value;
  };
  struct Gigabytes {
    double value;
  };
  struct Terabytes {
    double value;
  };
  using Variant = std::variant<Bytes, Kilobytes, Megabytes, Gigabytes, Terabytes>;

  explicit FileSize(Variant v) : value_(v) {}

  // The largest unit that keeps the count at 1 or more: whole bytes below
  // 1024, whole kilobytes (rounded down) below 2^20, else the float quotient.
  static FileSize from_byte_count(std::uint64_t bytes);

  const Variant& variant() const { return value_; }

  // "1 byte", "N bytes", "N KB"; megabytes with one decimal, gigabytes and
  // terabytes with two, rounded to nearest with exact ties to even (on the
  // double's exact value), trailing zeros and then a bare point removed:
  // "1.2 MB", "1024 MB", "1.25 GB", "1 TB".
  std::string as_en_string() const;

 private:
  Variant value_;
};

}  // namespace tev_locale_util::file

#endif  // TEV_FOUNDATION_TEV_LOCALE_UTIL_FILE_SIZE_H_
