/*
 * Checks that casting 0 to 10 to the error type gives the kinds in declaration order, each with
 * its own name in both log forms.
 */
#include "foundation/tev-passwords/error.h"

#include <gtest/gtest.h>

#include <string>

namespace tev_passwords::error {
namespace {

TEST(PasswordErrorTest, KindsLogTheirNamesInOrder) {
  const std::string_view names[] = {"EmptyLength",         "NoAllowedCharacters",     "FailedToGenerate",
                                    "RandomFailed",        "RandomMaxTooLarge",       "Entropy",
                                    "UnacceptableFailRate", "MaxWordsExceeded",       "MaxRequiredSetsExceeded",
                                    "CouldntCreateBigUint", "InvalidConfiguration"};
  // Stops here on a mismatch, because the loop below indexes names up to kErrorKindCount.
  ASSERT_EQ(std::size(names), static_cast<std::size_t>(kErrorKindCount));
  for (int i = 0; i < kErrorKindCount; ++i) {
    // The cast works as enumeration because the values run from 0 without gaps; renumbering a kind
    // breaks the pairing with names.
    const auto error = static_cast<Error>(i);
    EXPECT_EQ(tev_log::to_log_string(error), names[i]);
    std::string debug;
    tev_log::StringFormatter f(debug);
    EXPECT_TRUE(log_debug(f, error).ok());
    EXPECT_EQ(debug, names[i]);
  }
}

}  // namespace
}  // namespace tev_passwords::error
