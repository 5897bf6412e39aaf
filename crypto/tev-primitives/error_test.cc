/*
 * Pins the exact log text of both failure values, in display form through to_log_string and in
 * debug form through debug_text.
 */
#include "crypto/tev-primitives/error.h"

#include <gtest/gtest.h>

#include <string>

namespace tev_primitives {
namespace {

std::string debug_text(const auto& e) {
  // The formatter is built over this string, so the string has to be declared first and outlive
  // it.
  std::string out;
  tev_log::StringFormatter f(out);
  (void)log_debug(f, e);
  return out;
}

TEST(KeyRejectedTest, DisplaysReasonAloneAndDebugAsTuple) {
  // One row per Reason. Nothing ties the table to the enum, so a new reason needs its row added by
  // hand.
  const struct {
    KeyRejected error;
    const char* text;
  } cases[] = {
      {KeyRejected::invalid_component(), "InvalidComponent"},
      {KeyRejected::invalid_encoding(), "InvalidEncoding"},
      {KeyRejected::inconsistent_components(), "InconsistentComponents"},
      {KeyRejected::private_modulus_len_not_multiple_of_512_bits(), "PrivateModulusLenNotMultipleOf512Bits"},
      {KeyRejected::public_key_is_missing(), "PublicKeyIsMissing"},
      {KeyRejected::too_large(), "TooLarge"},
      {KeyRejected::too_small(), "TooSmall"},
      {KeyRejected::unexpected_error(), "UnexpectedError"},
      {KeyRejected::version_not_supported(), "VersionNotSupported"},
      {KeyRejected::wrong_algorithm(), "WrongAlgorithm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tev_log::to_log_string(c.error), c.text);
    EXPECT_EQ(debug_text(c.error), std::string("KeyRejected(\"") + c.text + "\")");
  }
}

TEST(UnspecifiedTest, ShowsNoDetail) {
  EXPECT_EQ(tev_log::to_log_string(Unspecified{}), "Unspecified");
  // The debug form is the bare word too, without the parentheses KeyRejected has.
  EXPECT_EQ(debug_text(Unspecified{}), "Unspecified");
}

}  // namespace
}  // namespace tev_primitives
