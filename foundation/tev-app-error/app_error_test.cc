#include "foundation/tev-app-error/app_error.h"

#include <gtest/gtest.h>

namespace tev_app_error {
namespace {

enum class VaultCreationError { NoRecoveryGroup, FailedToSerializeData };
FmtResult log_format(Formatter& f, VaultCreationError e) {
  return f.write_str(e == VaultCreationError::NoRecoveryGroup ? "NoRecoveryGroup" : "FailedToSerializeData");
}
FmtResult log_debug(Formatter& f, VaultCreationError e) { return log_format(f, e); }

// An error with one cause, standing in for a library error chain.
class Chained final : public DynError {
 public:
  FmtResult display(Formatter& f) const override { return f.write_str("outer"); }
  FmtResult debug(Formatter& f) const override { return f.write_str("Chained"); }
  const DynError* source() const override { return &inner_; }

 private:
  Message inner_{"inner cause"};
};

std::string debug_text(const DynError& e) {
  std::string out;
  tev_log::StringFormatter f(out);
  (void)e.debug(f);
  return out;
}

TEST(LoggableError, DisplaysTheLogFormAndDebugsTheDebugForm) {
  LoggableError<VaultCreationError> e(VaultCreationError::NoRecoveryGroup);
  std::string out;
  tev_log::StringFormatter f(out);
  ASSERT_TRUE(e.display(f));
  EXPECT_EQ(out, "NoRecoveryGroup");
  LoggableError<std::string_view> fixed("malformed group");
  out.clear();
  ASSERT_TRUE(fixed.display(f));
  EXPECT_EQ(out, "malformed group");
  EXPECT_EQ(debug_text(fixed), "\"malformed group\"");
}

TEST(AppError, PlainFormJoinsCausesAndAlternateFormShowsTheLocation) {
  const int line = __LINE__ + 1;
  AppError e(std::make_unique<Chained>());
  EXPECT_EQ(tev_log::to_log_string(e), "outer: inner cause");
  const std::string alt = tev_log::to_log_string(e, /*alternate=*/true);
  EXPECT_EQ(alt.rfind("AppError at foundation/tev-app-error/app_error_test.cc:" + std::to_string(line) + ":", 0), 0u)
      << alt;
  EXPECT_EQ(alt.back(), '\n');
  EXPECT_NE(alt.find("\nouter\n\nCaused by:\n    0: inner cause\n"), std::string::npos) << alt;
}

TEST(AppError, MessageIsShownUnchanged) {
  AppError e(std::make_unique<Message>("year was not in range"));
  EXPECT_EQ(tev_log::to_log_string(e), "year was not in range");
  EXPECT_EQ(debug_text(e.error()), "\"year was not in range\"");
}

}  // namespace
}  // namespace tev_app_error
