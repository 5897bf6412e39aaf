/*
 * Pins the kinds that Error::from() picks and the exact wording of display(). Transport errors are
 * built by hand and converted directly, so no server or connection is involved. The remaining
 * kinds, which from() does not produce, are made through their factories. A change of wording in
 * log_format has to be matched here.
 */
#include "sdk/tev-sdk-vq-client/error.h"

#include <gtest/gtest.h>

namespace tev_sdk_vq_client {
namespace {

using tev_sdk_http_fetcher::HttpClientError;
using Transport = tev_sdk_http_fetcher::Error;

TEST(VqClientError, TransportStatusesBecomeKinds) {
  struct Case {
    std::uint16_t status;
    Error::Kind kind;
    std::string text;
  };
  // The first eight rows have a case of their own in from(); the last four take its default
  // branch. 599 has no known reason phrase, so its text ends in a placeholder instead of a name
  // such as "Gone".
  const Case cases[] = {
      {400, Error::Kind::Internal, "bad request"},
      {401, Error::Kind::Unauthorized, "you are not authenticated"},
      {403, Error::Kind::Forbidden, "you don't have the right permissions to access this resource"},
      {404, Error::Kind::NotFound, "resource not found"},
      {408, Error::Kind::RequestTimeout, "request timeout"},
      {409, Error::Kind::Conflict,
       "a conflict occurred on the server. this usually happens due to a race condition in requests"},
      {429, Error::Kind::RateLimitExceeded, "rate limit exceeded"},
      {500, Error::Kind::Internal, "internal server error"},
      {410, Error::Kind::Internal, "unexpected status code in response: 410 Gone"},
      {501, Error::Kind::Internal, "unexpected status code in response: 501 Not Implemented"},
      {503, Error::Kind::Internal, "unexpected status code in response: 503 Service Unavailable"},
      {599, Error::Kind::Internal, "unexpected status code in response: 599 <unknown status code>"},
  };
  for (const auto& c : cases) {
    const Error e = Error::from(Transport(Transport::Status{c.status}));
    // The streamed status names the failing row, and EXPECT lets the remaining rows run.
    EXPECT_EQ(e.kind(), c.kind) << c.status;
    EXPECT_EQ(e.display(), c.text) << c.status;
  }
}

TEST(VqClientError, OtherTransportFailures) {
  // The expected text holds neither the address nor "refused": the client error's log form puts a
  // placeholder where the URL would be.
  const Error library = Error::from(Transport(HttpClientError(HttpClientError::Kind::Request,
                                                              "https://x.example/api", {"refused"}, true)));
  EXPECT_EQ(library.kind(), Error::Kind::RequestLibrary);
  EXPECT_EQ(library.display(),
            "request library compatibility issue, check that the your environment uses compatible versions: HTTP "
            "library: error sending request for url (<redacted URL>)");
  // A host fetcher failure shares the RequestLibrary kind, hence the same prefix before its fixed
  // sentence.
  EXPECT_EQ(Error::from(Transport(Transport::HostFetcher{})).display(),
            "request library compatibility issue, check that the your environment uses compatible versions: request "
            "functionality injected by the host caused an issue");
  // A message passes through unchanged, as Internal adds no prefix.
  const Error message = Error::from(Transport(Transport::Message{tev_sdk_http_fetcher::kInvalidStatusCode}));
  EXPECT_EQ(message.kind(), Error::Kind::Internal);
  EXPECT_EQ(message.display(), "invalid status code");
}

TEST(VqClientError, TextsOfTheRemainingKinds) {
  EXPECT_EQ(Error::throttle_token("expired").display(), "bad service account token, please rotate it: expired");
  EXPECT_EQ(Error::device_specific("device deleted").display(),
            "the encountered problem is specific to your current device: device deleted");
  EXPECT_EQ(Error::of(Error::Kind::DesktopSessionExpired).display(), "DesktopSessionExpired");
  // to_internal_error() joins the context and the inner log form with ": ", and a string_view logs
  // as its own characters.
  EXPECT_EQ(Error::to_internal_error("when decrypting request body", std::string_view("bad tag")).display(),
            "when decrypting request body: bad tag");
}

}  // namespace
}  // namespace tev_sdk_vq_client
