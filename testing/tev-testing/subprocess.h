// Running one test of the current binary in a fresh process.
//
// Process-wide state (the unredaction switch, the local time zone, the core of
// the exported calls) is set once per process, so tests of it run a child:
// the same binary, filtered to one test, with extra environment variables and
// TEV_TEST_CHILD=1. The child test prints its findings; the parent reads them.
#ifndef TEV_TESTING_TEV_TESTING_SUBPROCESS_H_
#define TEV_TESTING_TEV_TESTING_SUBPROCESS_H_

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tev_testing {

struct ChildResult {
  int exit_code = -1;
  std::string output;  // stdout of the child
};

// Environment changes for the child: a value sets the variable, nullopt unsets it.
using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Runs `<this binary> --gtest_filter=<test_filter>` with the changes applied.
ChildResult run_test_in_child(const std::string& test_filter, const EnvChanges& env);

// True inside a child started by run_test_in_child.
bool in_child();

// Lines of the child's output that start with `prefix`, with the prefix removed.
std::vector<std::string> lines_with_prefix(const std::string& output, const std::string& prefix);

}  // namespace tev_testing

// Use at the top of a test that must only run as a child.
#define TEV_CHILD_ONLY()                                  \
  do {                                                    \
    if (!::tev_testing::in_child()) GTEST_SKIP() << "runs as a child process only"; \
  } while (0)

#endif  // TEV_TESTING_TEV_TESTING_SUBPROCESS_H_
