// The caller's place in the source, as a default argument:
//   void f(tev::SourceLocation where = tev::SourceLocation::current());
// (clang 14 with libstdc++ 12 has no std::source_location.)
#ifndef TEV_FOUNDATION_TEV_BASE_SOURCE_LOCATION_H_
#define TEV_FOUNDATION_TEV_BASE_SOURCE_LOCATION_H_

#include <cstdint>

#if defined(__has_builtin)
#if __has_builtin(__builtin_COLUMN)
#define TEV_BUILTIN_COLUMN() __builtin_COLUMN()
#endif
#endif
#ifndef TEV_BUILTIN_COLUMN
#define TEV_BUILTIN_COLUMN() 0  // g++ 12 records no column
#endif

namespace tev {

class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          std::uint32_t line = __builtin_LINE(),
                                          std::uint32_t column = TEV_BUILTIN_COLUMN()) {
    return SourceLocation(file, line, column);
  }
  constexpr const char* file_name() const { return file_; }
  constexpr std::uint32_t line() const { return line_; }
  constexpr std::uint32_t column() const { return column_; }

 private:
  constexpr SourceLocation(const char* file, std::uint32_t line, std::uint32_t column)
      : file_(file), line_(line), column_(column) {}
  const char* file_;
  std::uint32_t line_;
  std::uint32_t column_;
};

}  // namespace tev

#endif  // TEV_FOUNDATION_TEV_BASE_SOURCE_LOCATION_H_
