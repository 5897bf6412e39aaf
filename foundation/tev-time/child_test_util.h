// Test helper: runs one child-only test in a fresh process and checks that it ran and passed.
#ifndef TEV_FOUNDATION_TEV_TIME_CHILD_TEST_UTIL_H_
#define TEV_FOUNDATION_TEV_TIME_CHILD_TEST_UTIL_H_

#include <gtest/gtest.h>

#include <string>

#include "testing/tev-testing/subprocess.h"

namespace tev_time::testing {

inline void expect_child_passes(const std::string& filter, const tev_testing::EnvChanges& env) {
  const tev_testing::ChildResult child = tev_testing::run_test_in_child(filter, env);
  EXPECT_EQ(child.exit_code, 0) << filter << "\n" << child.output;
  // A filter that matched nothing, or a skipped child, must not pass silently.
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test."), std::string::npos) << filter << "\n" << child.output;
  EXPECT_EQ(child.output.find("[  SKIPPED ]"), std::string::npos) << filter << "\n" << child.output;
}

}  // namespace tev_time::testing

#endif  // TEV_FOUNDATION_TEV_TIME_CHILD_TEST_UTIL_H_
