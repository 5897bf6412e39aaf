/*
 * Pins the exact wording of the display and log forms, and the header checks declared with the
 * fetcher. The log form depends on an environment variable, so its unredacted cases run a
 * reporting test in a child process and search the output for the expected text.
 */
#include "sdk/tev-sdk-http-fetcher/http_client_error.h"

#include <gtest/gtest.h>

#include <iostream>

#include "sdk/tev-sdk-http-fetcher/http_fetcher.h"
#include "testing/tev-testing/subprocess.h"

namespace tev_sdk_http_fetcher {
namespace {

using Kind = HttpClientError::Kind;
// The query repeats the address before it, so a replacement that stopped at the query would leave
// part of the URL visible.
const std::string kUrl = "https://example.com/api/v1/vaults?x=https://example.com/api/v1/vaults";

HttpClientError connect_error() {
  // The URL also appears inside the first cause, which lets the redaction of causes be checked.
  return HttpClientError(Kind::Request, kUrl, {"tcp connect error to " + kUrl, "Connection refused"}, true);
}

TEST(HttpClientError, DisplayTexts) {
  EXPECT_EQ(connect_error().display(), "error sending request for url (" + kUrl + ")");
  EXPECT_EQ(HttpClientError(Kind::Redirect, std::nullopt, {}).display(), "error following redirect");
  HttpClientError status(Kind::Status, std::nullopt, {});
  status.set_status(404, "Not \"Found\"");
  EXPECT_EQ(status.display(), "HTTP status client error (404 Not \\\"Found\\\")");
  // Passing no reason also clears the one set above, so the standard phrase for 503 is used.
  status.set_status(503, std::nullopt);
  EXPECT_EQ(status.display(), "HTTP status server error (503 Service Unavailable)");
  EXPECT_EQ(HttpClientError::reply_too_long(kUrl).display(),
            "request or response body error for url (" + kUrl + "): the reply is longer than the request allows");
}

TEST(HttpClientError, LogFormsWhileTheSwitchIsUnset) {
  struct Case {
    HttpClientError error;
    std::string form;
  };
  const Case cases[] = {
      {HttpClientError(Kind::Builder, kUrl, {"x"}), "bad data provided to builder"},
      {HttpClientError(Kind::Body, kUrl, {"x"}), "request or response body error"},
      {HttpClientError::reply_too_long(kUrl), "request or response body error: the reply is longer than the request allows"},
      {HttpClientError(Kind::Decode, kUrl, {"x"}), "error decoding response body"},
      {connect_error(), "error sending request for url (<redacted URL>)"},
      {HttpClientError(Kind::Upgrade, std::nullopt, {}), "error upgrading connection"},
  };
  for (const auto& c : cases) EXPECT_EQ(tev_log::to_log_string(c.error), c.form);
}

// Prints the form between "FORM:" and "<end>", so the parent can match it whole, trailing newline
// included.
TEST(HttpClientErrorChild, Report) {
  TEV_CHILD_ONLY();
  std::cout << "FORM:" << tev_log::to_log_string(connect_error()) << "<end>\n";
}

TEST(HttpClientError, HttpSwitchShowsTheCausesWithTheUrlStillRedacted) {
  auto lifted = tev_testing::run_test_in_child("HttpClientErrorChild.Report", {{"TEV_UNREDACT_LOGS", "http"}});
  EXPECT_NE(lifted.output.find("FORM:failed connecting to host: error sending request for url (<redacted URL>)\n"
                               "caused by: tcp connect error to <redacted URL>\n"
                               "caused by: Connection refused\n<end>"),
            std::string::npos)
      << lifted.output;
  // Lifting "url" alone must change nothing here: the causes stay hidden and the URL stays
  // replaced.
  auto url_only = tev_testing::run_test_in_child("HttpClientErrorChild.Report", {{"TEV_UNREDACT_LOGS", "url"}});
  EXPECT_NE(url_only.output.find("FORM:error sending request for url (<redacted URL>)<end>"), std::string::npos)
      << url_only.output;
}

TEST(FetcherError, HeaderChecks) {
  EXPECT_TRUE(is_valid_header_name("X-Norvane-MAC"));
  EXPECT_FALSE(is_valid_header_name("Bad:Name"));
  EXPECT_FALSE(is_valid_header_name(""));
  // Tab and bytes above 0x7f are accepted in a value; the loop below covers CR, LF and DEL.
  EXPECT_TRUE(is_valid_header_value("v1|a b\tc\xC3\xA9"));
  EXPECT_TRUE(is_valid_header_value(""));
  for (const char* bad : {"a\rb", "a\nb", "a\x7f"}) EXPECT_FALSE(is_valid_header_value(bad)) << bad;
  // The explicit length keeps the NUL and the "b"; without it the string would end at "a", which
  // is valid.
  EXPECT_FALSE(is_valid_header_value(std::string("a\0b", 3)));
  EXPECT_EQ(tev_log::to_log_string(Error(Error::Status{404})), "Status(404)");
  EXPECT_EQ(tev_log::to_log_string(Error(Error::Message{kInvalidStatusCode})), "Message(invalid status code)");
}

}  // namespace
}  // namespace tev_sdk_http_fetcher
