/*
 * Tests the redaction switch and the URL replacement. Because the switch value is cached for the
 * life of a process, each value gets a child process that runs RedactionChild.Report and prints
 * prefixed lines. The parent test picks those lines out by prefix and compares them with the
 * expected categories.
 */
#include "foundation/tev-log/redaction.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <set>

#include "foundation/tev-log/platform_forms.h"
#include "testing/tev-testing/subprocess.h"

namespace tev_log {
namespace {

// Kept by hand in step with the enum: a category left out here is never reported by the child.
constexpr RedactionCategory kAll[] = {RedactionCategory::Json,    RedactionCategory::Toml,
                                      RedactionCategory::Clipboard, RedactionCategory::Passkey,
                                      RedactionCategory::Io,      RedactionCategory::Stderr,
                                      RedactionCategory::Url,     RedactionCategory::Http};

// Child: reports what the switch lifts in this process, and that a later
// change of the variable has no effect.
TEST(RedactionChild, Report) {
  TEV_CHILD_ONLY();
  // Bools print as 1 or 0 here, which the parent relies on. The first pass also fixes the cached
  // switch value, so this loop must come before the setenv below.
  for (RedactionCategory c : kAll)
    std::cout << "LIFT:" << redaction_word(c) << "=" << unredact_logs_for(c) << "\n";
  std::cout << "IO:" << to_log_string(IoError::wrapping(IoErrorKind::Other, "disk on fire")) << "\n";
  // By now the value is cached, so a json answer of 0 above must still be 0 after this change to
  // "all".
  setenv("TEV_UNREDACT_LOGS", "all", 1);
  std::cout << "AFTER:" << unredact_logs_for(RedactionCategory::Json) << "\n";
}

TEST(Redaction, SwitchValuesEachInItsOwnProcess) {
  struct Case {
    std::optional<std::string> value;
    std::set<std::string> lifted;
  };
  const std::set<std::string> all = {"json", "toml", "clipboard", "passkey", "io", "stderr", "url", "http"};
  const Case cases[] = {
      {std::nullopt, {}},
      {"json", {"json"}},
      {"io", {"io"}},
      {"http", {"http"}},
      {"https", {"http"}},
      {"json,io", {"json", "io"}},
      {"ratio", {"io"}},
      {"1", all},
      {"10", {}},
      {"all", all},
      {"ALL", {}},
      {"Json", {}},
      {"true", {}},
      {"install", all},  // "all" inside a longer word still counts
      {"", {}},
      {std::string("json\xff"), {}},  // not UTF-8: counts as unset
  };
  for (const auto& c : cases) {
    // nullopt runs the child with the variable unset, which differs from the empty string case.
    auto child = tev_testing::run_test_in_child("RedactionChild.Report", {{"TEV_UNREDACT_LOGS", c.value}});
    ASSERT_EQ(child.exit_code, 0) << child.output;
    std::set<std::string> lifted;
    // The prefix is already gone from the line, so "json=1" adds "json" and "json=0" adds nothing.
    for (const auto& line : tev_testing::lines_with_prefix(child.output, "LIFT:"))
      if (line.back() == '1') lifted.insert(line.substr(0, line.find('=')));
    const std::string shown = c.value ? *c.value : "<unset>";
    EXPECT_EQ(lifted, c.lifted) << shown;
    const auto io = tev_testing::lines_with_prefix(child.output, "IO:");
    ASSERT_EQ(io.size(), 1u);
    // Shows that the wrapped error's text follows the io category alone: "json" keeps it redacted,
    // while "ratio" reveals it.
    EXPECT_EQ(io[0], c.lifted.count("io") ? "Io { kind: Other, inner: \"disk on fire\" }"
                                          : "Io { kind: Other, inner: \"<redacted>\" }")
        << shown;
    const auto after = tev_testing::lines_with_prefix(child.output, "AFTER:");
    ASSERT_EQ(after.size(), 1u);
    // Expects the answer that held before the child's setenv, not the one "all" would give.
    EXPECT_EQ(after[0], c.lifted.count("json") ? "1" : "0") << "read once: " << shown;
  }
}

TEST(Redaction, RedactUrlsInError) {
  const std::string url = "https://example.com/api/v1/x";
  EXPECT_EQ(redact_urls_in_error("", url), "");
  EXPECT_EQ(redact_urls_in_error("no url here", url), "no url here");
  // Covers a URL between other text and two in a row with nothing between them.
  EXPECT_EQ(redact_urls_in_error("error for url (" + url + "): caused by " + url + url, url),
            "error for url (<redacted URL>): caused by <redacted URL><redacted URL>");
}

}  // namespace
}  // namespace tev_log
