/*
 * Compares the whole log text of platform error values, as to_log_string gives it, with expected
 * strings. I/O errors are built through each of the four factories, because each gives a
 * differently shaped form. Kind names are tested together as a set, while status codes and integer
 * errors are tested by example.
 */
#include "foundation/tev-log/platform_forms.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>

namespace tev_log {
namespace {

TEST(PlatformForms, IoErrors) {
  EXPECT_EQ(to_log_string(IoError::from_kind(IoErrorKind::UnexpectedEof)), "Kind(UnexpectedEof)");
  EXPECT_EQ(to_log_string(IoError::with_message(IoErrorKind::InvalidData, "stream did not contain valid UTF-8")),
            "Error { kind: InvalidData, message: \"stream did not contain valid UTF-8\" }");
  // The expectation fixes both the number 2 and the system's wording for ENOENT, along with its
  // mapping to NotFound.
  EXPECT_EQ(to_log_string(IoError::from_os(ENOENT)),
            "Os { code: 2, kind: NotFound, message: \"No such file or directory\" }");
  // The unredaction switch is unset in the test environment.
  EXPECT_EQ(to_log_string(IoError::wrapping(IoErrorKind::Other, "secret")), "Io { kind: Other, inner: \"<redacted>\" }");
}

TEST(PlatformForms, IoErrorKindNamesAreDistinct) {
  std::set<std::string_view> names;
  // The casts cover values 0 to 41, which works because the enumerators run from 0 without gaps.
  // Two kinds sharing a name would collapse in the set and leave fewer than 42 entries.
  for (int i = 0; i < kIoErrorKindCount; ++i) names.insert(io_error_kind_name(static_cast<IoErrorKind>(i)));
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kIoErrorKindCount));
  EXPECT_EQ(io_error_kind_name(IoErrorKind::Uncategorized), "Uncategorized");
}

TEST(PlatformForms, HttpStatusCodes) {
  struct Case {
    std::uint16_t code;
    const char* form;
  };
  // Codes without a reason phrase still print, and the number is padded to three digits, so 99
  // gives 099.
  const Case cases[] = {{200, "200 OK"},
                        {204, "204 No Content"},
                        {401, "401 Unauthorized"},
                        {404, "404 Not Found"},
                        {429, "429 Too Many Requests"},
                        {503, "503 Service Unavailable"},
                        {599, "599 <unknown status code>"},
                        {99, "099 <unknown status code>"}};
  for (const auto& c : cases) EXPECT_EQ(to_log_string(HttpStatusCode{c.code}), c.form);
  EXPECT_EQ(to_log_string(IntConversionError{}), "out of range integral type conversion attempted");
  EXPECT_EQ(to_log_string(IntParseError::Empty), "Empty");
  EXPECT_EQ(to_log_string(IntParseError::PosOverflow), "PosOverflow");
}

}  // namespace
}  // namespace tev_log
