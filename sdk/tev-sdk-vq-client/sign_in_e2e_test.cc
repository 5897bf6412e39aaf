// The sign-in flow, the first sign-in and the session refresher against the
// loopback protocol server, which checks lookups, SRP proofs, MACs, request
// ids, envelopes and throttling tokens with its own OpenSSL code.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-async/testing/counting_waker.h"
#include "sdk/tev-sdk-vq-client/authenticate.h"
#include "sdk/tev-sdk-vq-client/authenticate_session.h"
#include "sdk/tev-sdk-vq-client/testing/fake_http_fetcher.h"
#include "sdk/tev-sdk-vq-client/testing/sign_in_fixture.h"
#include "sdk/tev-sdk-vq-client/vq_session_refresher.h"
#include "testing/test-server/protocol_server.h"

namespace tev_sdk_vq_client {
namespace {

using tev_test_server::ProtocolOptions;
using tev_test_server::ProtocolServer;
using tev_test_server::RecordedRequest;
using tev_test_server::SignInScript;

// The id is the text between the first two bars of the MAC header, read as decimal: in "a|42|b"
// the bars are at 1 and 4, so substr(2, 2) gives "42". Without the header the text is empty and
// stoull throws, which fails the test.
std::uint64_t request_id(const RecordedRequest& r) {
  const std::string mac = r.header("X-Norvane-MAC").value_or("");
  const std::size_t first = mac.find('|'), second = mac.find('|', first + 1);
  return std::stoull(mac.substr(first + 1, second - first - 1));
}

// Tests that need special options call start first; the others get a default server from the first
// srv() call. Helpers build on each other: parts makes the pieces, flow and sign_in run them, and
// paths reads back what the server logged.
class SignInE2eTest : public ::testing::Test {
 protected:
  // May be called again within a test. Each call gives a new server, so log, counters and script
  // start afresh, while the CA stays the same.
  void start(ProtocolOptions options = {}) {
    // The transport goes first: a server waits for kept-alive connections.
    fetcher.reset();
    // The reset above drops only the fixture's reference. A client or session that still holds the
    // transport has to be gone before this line, or the server waits for its connections.
    server.reset();
    fetcher = testing::fetcher_trusting_only(ca);
    server = std::make_unique<ProtocolServer>(ca, std::move(options));
    server->add_echo_route("POST", "/api/v1/echo");
  }
  // The reference is good only until the next start(), which destroys the server behind it.
  ProtocolServer& srv() {
    if (!server) start();
    return *server;
  }

  // The parts of a first sign-in, as client creation makes them.
  struct Parts {
    auth_flow::AuthCredentials credentials;
    tev_sdk_device::device::SdkDevice device;
    std::shared_ptr<ThrottleTokenSource> throttle;
    UnauthenticatedVqClient client;
  };
  // Parses the token anew on each call, because the pieces are moved out of the credentials. The
  // device id, throttle secret and address are therefore taken before creds itself is handed over
  // in the return statement.
  Parts parts(std::string os = "linux") {
    auto creds = testing::token_credentials(srv().service_account_token());
    tev_sdk_device::device::SdkDevice device(creds->device_uuid.as_str(), testing::client_config(std::move(os)));
    std::shared_ptr<ThrottleTokenSource> throttle;
    // A token without a throttle secret leaves the pointer null, and the client is then built
    // without a token source.
    if (creds->throttle_secret.has_value())
      throttle = std::make_shared<ThrottleTokenSource>(std::move(*creds->throttle_secret));
    std::string base = creds->sign_in_address;
    // The client and the returned Parts share one token source, so both draw on the same throttle
    // state.
    UnauthenticatedVqClient client(base, device, fetcher, {{"TEV-Data-Consistency", "eventual"}}, throttle);
    return Parts{auth_flow::AuthCredentials(std::move(creds)), std::move(device), throttle, std::move(client)};
  }
  // Runs the flow directly on the client's session, which lets a test look at the new session and
  // credentials. p stays alive until block_on returns, so the running task can refer to its
  // members.
  tev::Result<auth_flow::SignedIn, Error> flow(std::string os = "linux") {
    Parts p = parts(std::move(os));
    return tev_async::block_on(
        auth_flow::authenticate_session(p.client.session(), p.credentials, p.device, p.client.throttle_token_source()));
  }
  // Goes one level higher than flow: authenticate wraps the result in a client that can send
  // requests.
  tev::Result<AuthenticatedVqClient, Error> sign_in() {
    Parts p = parts();
    return tev_async::block_on(authenticate(p.client, p.credentials, p.device));
  }
  std::vector<std::string> paths() {
    std::vector<std::string> out;
    for (const RecordedRequest& r : srv().http().requests()) out.push_back(r.method + " " + r.path);
    return out;
  }
  // Sends through the full request path of the client, so an expired session leads to a refresh
  // and a resend before a result comes back.
  tev::Result<std::string, Error> echo(const AuthenticatedVqClient& client, std::string body = R"({"a":1})") {
    auto r = tev_async::block_on(client.request_raw_bytes(
        RequestBuilder(StandardMethod::Post, {"api", "v1", "echo"}).with_body(Bytes(body.begin(), body.end()))));
    if (!r.has_value()) return tev::Err(std::move(r).error());
    return std::string(r.value().span().begin(), r.value().span().end());
  }

  // Members are destroyed in reverse order: transport, server, then CA. Declaring fetcher before
  // server would make the server wait for connections that are still open.
  tev_test_server::TestCa ca;
  std::unique_ptr<ProtocolServer> server;
  std::shared_ptr<tev_sdk_http_fetcher::HttpFetcher> fetcher = testing::fetcher_trusting_only(ca);
};

TEST_F(SignInE2eTest, ASignInIsFourRequestsAndItsCounterStartsTheSession) {
  auto signed_in = flow();
  ASSERT_TRUE(signed_in.has_value()) << signed_in.error().display();
  // With no device step the flow is exactly these four requests, so log[3] below is the
  // completion.
  EXPECT_EQ(paths(), (std::vector<std::string>{"POST /api/v3/auth/start", "POST /api/v2/auth",
                                               "POST /api/v2/auth/confirm-key", "POST /api/v2/auth/complete"}));
  const auto log = srv().http().requests();
  // The lookup of a first sign-in: four keys in order, no user.
  const auto& account = srv().account();
  // Compared as text, so a change in key order or spacing fails as well as a wrong value.
  EXPECT_EQ(log[0].body, R"({"email":")" + account.email + R"(","skFormat":")" + account.secret_key_format +
                             R"(","skid":")" + account.account_key_id + R"(","deviceUuid":")" + account.device_uuid +
                             R"("})");
  for (const RecordedRequest& r : log) {
    // The values after the device id come from testing::client_config, so a change there has to be
    // repeated here.
    EXPECT_EQ(r.header("TEV-User-Agent"), "1|SDK|999999999|" + account.device_uuid + "|||reqlib|2.0|linux|6.1.0|x86_64");
    EXPECT_EQ(r.header("User-Agent"), "Tevora Go SDK/0.1.0 My App/1.0");
    EXPECT_EQ(r.header("X-Norvane-Client"), "Tevora SDK/0.1.0");
    EXPECT_EQ(r.header("TEV-Data-Consistency"), "eventual");
    EXPECT_TRUE(r.header("TEV-Throttling-Token").has_value()) << r.path;
  }
  EXPECT_TRUE(srv().rejections().empty());
  // The completion took the counter's first id; the session's next request the one after.
  const std::uint64_t first = request_id(log[3]);
  // The counter's start is not assumed, only its range of 1 to 16777215, which is 2^24 - 1.
  EXPECT_GE(first, 1u);
  EXPECT_LE(first, 16777215u);
  // If the completion went out with id 7, the session has to hand out 8; handing out 7 again would
  // reuse an id.
  EXPECT_EQ(signed_in.value().session->next_request_id(), first + 1);
  EXPECT_EQ(signed_in.value().credentials.known_user_uuid()->as_str(), account.user_uuid);
  EXPECT_EQ(srv().counters().completed_sign_ins, 1u);
}

TEST_F(SignInE2eTest, TheSignedInClientSendsWithTheNextRequestId) {
  auto client = sign_in();
  ASSERT_TRUE(client.has_value()) << client.error().display();
  // Entries 0 to 3 are the sign-in, so the echo sent below is entry 4.
  const std::uint64_t completion_id = request_id(srv().http().requests()[3]);
  auto reply = echo(client.value());
  ASSERT_TRUE(reply.has_value()) << reply.error().display();
  EXPECT_EQ(reply.value(), R"({"a":1})");
  EXPECT_EQ(request_id(srv().http().requests()[4]), completion_id + 1);
}

TEST_F(SignInE2eTest, ALargeXAndTheGroupMethodNameSignIn) {
  ProtocolOptions options;
  // Options are fixed when the server is built, so this needs an explicit start before the first
  // srv() call.
  options.account.large_x = true;
  start(options);
  {
    auto large_x = flow();  // its session holds the transport until here
    EXPECT_TRUE(large_x.has_value()) << large_x.error().display();
  }
  // A new default server, so that the second half tests the method name alone and not together
  // with a large x.
  start();
  SignInScript s;
  s.lookup = SignInScript::Lookup::GroupMethod;
  srv().set_script(s);
  auto group_method = flow();
  EXPECT_TRUE(group_method.has_value()) << group_method.error().display();
}

// The statuses answer the lookups in order. For {"device-not-registered", "ok"} the flow looks up,
// registers, looks up again and then signs in.
TEST_F(SignInE2eTest, DeviceStepsRegisterOrReauthoriseThenLookUpOnce) {
  struct Case {
    std::vector<tev_test_server::DeviceStatus> statuses;
    std::size_t device_requests;  // between the lookups
    std::size_t lookups;
  };
  // The third case shows that only the first lookup's status leads to a device step:
  // "device-deleted" after a registration is passed over and the sign-in still completes.
  const std::vector<Case> cases = {
      {{"ok"}, 0, 1},
      {{"device-not-registered", "ok"}, 1, 2},
      {{"device-not-registered", "device-deleted"}, 1, 2},  // no re-authorisation follows
      {{"device-deleted", std::nullopt}, 1, 2},
  };
  for (const Case& c : cases) {
    ProtocolOptions options;
    options.device_statuses = c.statuses;
    start(options);
    auto signed_in = flow();
    ASSERT_TRUE(signed_in.has_value()) << signed_in.error().display();
    const auto log = srv().http().requests();
    EXPECT_EQ(srv().counters().lookups, c.lookups);
    // One lookup with no device request gives 4 + 0 + 0 = 4 entries; a second lookup and one
    // device request give 4 + 1 + 1 = 6. Being an ASSERT, it also guards the log[1] access below.
    ASSERT_EQ(log.size(), 4 + (c.lookups - 1) + c.device_requests);
    if (c.device_requests > 0) {
      const RecordedRequest& device = log[1];
      EXPECT_EQ(device.header("X-Norvane-Session-Id").has_value(), true);
      // The method tells the two device steps apart: registration is a POST with a body,
      // re-authorisation uses another method and an empty body.
      if (device.method == "POST") {
        const auto& a = srv().account();
        EXPECT_EQ(device.body, R"({"uuid":")" + a.device_uuid +
                                   R"(","clientName":"Tevora SDK","clientVersion":"999999999","name":"SDK","model":"x86_64",)"
                                   R"("osName":"Linux","osVersion":"6.1.0","userAgent":"Tevora Go SDK/0.1.0 My App/1.0"})");
      } else {
        EXPECT_EQ(device.path, "/api/v1/device/" + srv().account().device_uuid + "/reauthorize");
        EXPECT_TRUE(device.body.empty());
      }
    }
  }
}

TEST_F(SignInE2eTest, FailuresOfTheFlowKeepTheirKindsAndTexts) {
  using Lookup = SignInScript::Lookup;
  struct Case {
    std::vector<tev_test_server::DeviceStatus> statuses;
    SignInScript script;
    // Varied because registration checks the OS name: "macOS" is refused and shows up in lower
    // case in the error text.
    std::string os;
    Error::Kind kind;
    std::string display;
  };
  // Builds a default script with a single change, so each case departs from a good sign-in in one
  // place.
  auto script = [](auto set) {
    SignInScript s;
    set(s);
    return s;
  };
  // Cases of kind Internal leave this prefix out of their expected text; the comparison below
  // accepts the text with or without it.
  const std::string internal = "internal error: ";
  // The first two cases differ only in whether the lookup carries a device status, and the error
  // text differs with it: "found" with one, "present" without.
  const std::vector<Case> cases = {
      {{"ok"}, script([](SignInScript& s) { s.lookup = Lookup::NoSessionId; }), "linux", Error::Kind::Internal,
       "no session id found in auth lookup response"},
      {{std::nullopt}, script([](SignInScript& s) { s.lookup = Lookup::NoSessionId; }), "linux",
       Error::Kind::Internal, "no session id present in auth lookup response"},
      {{"device-not-registered"}, {}, "linux", Error::Kind::Internal, "could not register this device"},
      {{"device-not-registered"}, {}, "macOS", Error::Kind::Internal,
       "when registering device: The OS name is invalid: macos"},
      {{"device-deleted"}, {}, "linux", Error::Kind::DeviceSpecific,
       "the encountered problem is specific to your current device: cannot reauthorize this device because it was "
       "deleted in the meantime. re-try authentication"},
      {{"device-lost"}, {}, "linux", Error::Kind::Internal, "unknown device status returned by auth lookup"},
      {{std::nullopt}, script([](SignInScript& s) { s.lookup = Lookup::NoUserAuth; }), "linux",
       Error::Kind::ThrottleToken, "bad service account token, please rotate it: invalid user auth parameters within token"},
      {{std::nullopt}, script([](SignInScript& s) { s.lookup = Lookup::OtherAccountKey; }), "linux",
       Error::Kind::Internal, "secret key from lookup response did not match local sk"},
      {{std::nullopt}, script([](SignInScript& s) { s.lookup = Lookup::LowIterations; }), "linux",
       Error::Kind::Internal, "when validating pbkdf2 iteration parameters: InvalidPbkdf2Iterations(9999)"},
      {{std::nullopt}, script([](SignInScript& s) { s.lookup = Lookup::OtherMethod; }), "linux",
       Error::Kind::Internal, "when starting SRP auth: SRP authentication method unsupported"},
      {{std::nullopt}, script([](SignInScript& s) { s.user_b = SignInScript::UserB::N; }), "linux",
       Error::Kind::Internal, "receiving the bigB from the SRP exchange: Incorrect user B received from the server"},
      {{std::nullopt}, script([](SignInScript& s) { s.server_hash = SignInScript::ServerHash::Wrong; }), "linux",
       Error::Kind::Internal, "verifying the server hash in the SRP exchange: Server hash was invalid, shared key mismatch"},
      {{std::nullopt}, script([](SignInScript& s) { s.server_hash = SignInScript::ServerHash::Short; }), "linux",
       Error::Kind::Internal, "verifying the server hash in the SRP exchange: Server hash was invalid, shared key mismatch"},
  };
  for (const Case& c : cases) {
    ProtocolOptions options;
    options.device_statuses = c.statuses;
    // A new server for each case keeps the counters and the list of device statuses from carrying
    // over.
    start(options);
    srv().set_script(c.script);
    auto signed_in = flow(c.os);
    ASSERT_FALSE(signed_in.has_value()) << c.display;
    // Checked apart from the text, since the text comparison does not tie the prefix to a kind.
    EXPECT_EQ(signed_in.error().kind(), c.kind) << c.display;
    const std::string shown = signed_in.error().display();
    EXPECT_TRUE(shown == c.display || shown == internal + c.display) << shown;
    EXPECT_EQ(srv().counters().completed_sign_ins, 0u);
  }
}

TEST_F(SignInE2eTest, A401OnKeyConfirmationIsUnauthorizedWithoutARetry) {
  // The fixed reply takes the place of the server's own handling of this path, so the 401 arrives
  // after a good lookup and a good key exchange.
  srv().http().set_reply("POST", "/api/v2/auth/confirm-key", tev_test_server::Reply{401, R"({"reason":"no"})"});
  auto signed_in = flow();
  ASSERT_FALSE(signed_in.has_value());
  EXPECT_EQ(signed_in.error().kind(), Error::Kind::Unauthorized);
  // The third request is the refused confirmation itself, so the completion was never sent.
  EXPECT_EQ(paths().size(), 3u);
  EXPECT_EQ(srv().counters().lookups, 1u);
}

// The refresher over a first sign-in, as client creation builds it.
class RefresherE2eTest : public SignInE2eTest {
 protected:
  // Uses EXPECT because ASSERT macros work only in functions that return void.
  AuthenticatedVqClient signed_in_client() {
    auto c = sign_in();
    EXPECT_TRUE(c.has_value()) << c.error().display();
    return std::move(c).value();
  }
  // Blocks while a refresh is running, so it must not be called on a thread that has yet to
  // release a held lookup.
  std::shared_ptr<const AuthenticatedSession> current(const AuthenticatedVqClient& c) {
    return tev_async::block_on(c.session_refresher()->get_session()).value();
  }
};

TEST_F(RefresherE2eTest, SixteenConcurrent401sCostOneSignIn) {
  AuthenticatedVqClient client = signed_in_client();
  const auto before = current(client);
  srv().expire_all_sessions(tev_test_server::SessionTable::Expiry::UntilSignIn);
  // Drops the first sign-in's entries, so the log read at the end covers only the echoes and the
  // refresh.
  srv().http().clear_log();
  // The refresh's lookup waits until the sixteen first sends have arrived, so
  // that every 401 meets the one refresh.
  std::atomic<int> first_sends{0};
  // The observer blocks the request it is called for, so sleeping in it holds back the answer to
  // the lookup.
  srv().http().set_observer([&](const RecordedRequest& r) {
    if (r.path == "/api/v1/echo") ++first_sends;
    if (r.path == "/api/v3/auth/start") {
      // A thread that starts late waits in get_session and sends once, on the new session.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      // The deadline keeps the test from hanging: if only 15 sends arrive before the refresh, the
      // sixteenth thread is itself waiting for that refresh.
      while (first_sends.load() < 16 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // Arrival at the server is not yet a 401 at the client; the pause gives the replies time to
      // travel back and join the refresh.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  std::vector<std::thread> threads;
  // Sized before the threads start and never resized. Each thread writes only its own slot, so no
  // lock is needed, and join makes the results visible here.
  std::vector<std::optional<tev::Result<std::string, Error>>> replies(16);
  std::promise<void> go;
  // Shared, because sixteen threads wait on the one signal.
  std::shared_future<void> start_all = go.get_future().share();
  for (int i = 0; i < 16; ++i)
    threads.emplace_back([&, i] {
      start_all.wait();
      replies[i] = echo(client, "{\"n\":" + std::to_string(i) + "}");
    });
  go.set_value();
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < 16; ++i) {
    ASSERT_TRUE(replies[i]->has_value()) << replies[i]->error().display();
    EXPECT_EQ(replies[i]->value(), "{\"n\":" + std::to_string(i) + "}");
  }
  // One for the first sign-in and one for the refresh that all sixteen shared.
  EXPECT_EQ(srv().counters().completed_sign_ins, 2u);
  const auto after = current(client);
  EXPECT_NE(after->session_id(), before->session_id());
  // Every resend went out on the new session.
  std::size_t on_new = 0;
  for (const RecordedRequest& r : srv().http().requests())
    if (r.path == "/api/v1/echo" && r.header("X-Norvane-Session-Id") == std::string(after->session_id())) ++on_new;
  EXPECT_EQ(on_new, 16u);
  srv().http().set_observer(nullptr);
}

TEST_F(RefresherE2eTest, SequentialRefreshesSignInEachTime) {
  AuthenticatedVqClient client = signed_in_client();
  // Refreshes are merged only while one is running; called one after the other, each signs in: 1 +
  // 2 = 3.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(tev_async::block_on(client.session_refresher()->refresh_session()).has_value());
  EXPECT_EQ(srv().counters().completed_sign_ins, 3u);
  // The refresh looked the account up as the user it knows.
  const auto log = srv().http().requests();
  EXPECT_NE(log.back().path, "");
  // Entries 0 to 3 belong to the first sign-in, so entry 4 is the first refresh's lookup. The
  // closing brace in the searched text also pins userUuid as the last key.
  EXPECT_NE(log[4].body.find("\"userUuid\":\"" + srv().account().user_uuid + "\"}"), std::string::npos);
}

TEST_F(RefresherE2eTest, ARefreshThatNamesAnotherUserKeepsTheOldSession) {
  AuthenticatedVqClient client = signed_in_client();
  const auto before = current(client);
  SignInScript s;
  s.completion = SignInScript::Completion::OtherUser;
  srv().set_script(s);
  auto refreshed = tev_async::block_on(client.session_refresher()->refresh_session());
  ASSERT_FALSE(refreshed.has_value());
  EXPECT_EQ(refreshed.error().text(), "the server returned a session for a different user than expected");
  // Compares pointers: the very same session object has to remain, not an equal copy.
  EXPECT_EQ(current(client).get(), before.get());
  srv().set_script({});
  // The kept session still works on the server, so the failed refresh did no harm to it.
  EXPECT_TRUE(echo(client).has_value());
}

TEST_F(RefresherE2eTest, AFailedRefreshGivesItsWaiterSuccessAndTheResendIsRefused) {
  // Has to come before the scripted 401, which would refuse the first sign-in's lookup too.
  AuthenticatedVqClient client = signed_in_client();
  // Every refresh fails at its lookup; the session stays expired.
  srv().http().set_reply("POST", "/api/v3/auth/start", tev_test_server::Reply{401, R"({"reason":"no"})"});
  srv().expire_all_sessions(tev_test_server::SessionTable::Expiry::UntilSignIn);
  auto reply = echo(client);
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error().kind(), Error::Kind::Unauthorized);  // the refresh's own error
  EXPECT_EQ(srv().counters().completed_sign_ins, 1u);
}

TEST_F(RefresherE2eTest, GetSessionWaitsWhileTheRefreshSignsIn) {
  AuthenticatedVqClient client = signed_in_client();
  const auto before = current(client);
  std::promise<void> lookup_arrived, release;
  std::shared_future<void> released = release.get_future().share();
  // exchange(false) returns true just once, so only the first lookup is held. A second set_value
  // on the promise would throw.
  std::atomic<bool> gate{true};
  srv().http().set_observer([&](const RecordedRequest& r) {
    if (r.path == "/api/v3/auth/start" && gate.exchange(false)) {
      lookup_arrived.set_value();
      released.wait();
    }
  });
  std::thread refresher([&] { EXPECT_TRUE(tev_async::block_on(client.session_refresher()->refresh_session()).has_value()); });
  // Makes sure the refresh is under way before get_session is polled; otherwise the poll could
  // finish at once with the old session.
  lookup_arrived.get_future().wait();
  tev_async::testing::CountingWaker waker;
  tev_async::PollableTask<tev::Result<std::shared_ptr<const AuthenticatedSession>, Error>> waiting(
      client.session_refresher()->get_session());
  EXPECT_FALSE(waiting.poll(waker.waker));
  release.set_value();
  refresher.join();
  // The pending reader has to be woken by the end of the refresh, or a real executor would never
  // poll it again.
  EXPECT_GE(waker.wakes(), 1);
  ASSERT_TRUE(waiting.poll(waker.waker));
  auto got = waiting.take_result();
  ASSERT_TRUE(got.has_value());
  EXPECT_NE(got.value()->session_id(), before->session_id());
  srv().http().set_observer(nullptr);
}

TEST_F(RefresherE2eTest, AFailedThrottleRenewalSendsNothing) {
  AuthenticatedVqClient client = signed_in_client();
  auto creds = testing::token_credentials(srv().service_account_token());
  tev_sdk_device::device::SdkDevice device(creds->device_uuid.as_str(), testing::client_config());
  // The account details and the SRP x come from two parses of the same token, since the first
  // credentials are moved away here.
  refresh_credentials::RefreshCredentials refresh(auth_flow::AuthCredentials(std::move(creds)).to_account_details(),
                                                  testing::token_credentials(srv().service_account_token())->srp_x.clone(),
                                                  tev_uuid::Uuid<tev_uuid::User>(srv().account().user_uuid));
  // get_session hands out a pointer to const while the refresher takes a mutable session, hence
  // the cast. Both refreshers share this session object.
  VqSessionRefresher failing(std::const_pointer_cast<AuthenticatedSession>(current(client)), std::move(refresh),
                             device, testing::failing_token_source());
  srv().http().clear_log();
  auto refreshed = tev_async::block_on(failing.refresh_session());
  ASSERT_FALSE(refreshed.has_value());
  // The token is obtained before the lookup is sent, so its failure stops the refresh with no
  // traffic.
  EXPECT_TRUE(srv().http().requests().empty());
  // Also shows that the failed refresh let go of its lock and kept a session to hand out.
  EXPECT_TRUE(tev_async::block_on(failing.get_session()).has_value());
}

TEST_F(RefresherE2eTest, ADroppedRefreshAndACancelledWaiterFreeBothLocks) {
  AuthenticatedVqClient client = signed_in_client();
  std::promise<void> lookup_arrived, release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> gate{true};
  srv().http().set_observer([&](const RecordedRequest& r) {
    if (r.path == "/api/v3/auth/start" && gate.exchange(false)) {
      lookup_arrived.set_value();
      released.wait();
    }
  });
  {
    // Declared before the tasks so that it outlives them; they are destroyed in the order reader,
    // waiter, refresh.
    tev_async::testing::CountingWaker waker;
    tev_async::PollableTask<tev::Result<void, Error>> refresh(client.session_refresher()->refresh_session());
    // The first poll starts the refresh, which then stays pending on its lookup. Polling by hand
    // lets the task be dropped halfway, which block_on does not allow.
    EXPECT_FALSE(refresh.poll(waker.waker));
    lookup_arrived.get_future().wait();
    tev_async::PollableTask<tev::Result<void, Error>> waiter(client.session_refresher()->refresh_session());
    // This second refresh waits behind the first, and the reader below waits as well, so the drop
    // covers an owner and both kinds of waiter.
    EXPECT_FALSE(waiter.poll(waker.waker));
    tev_async::PollableTask<tev::Result<std::shared_ptr<const AuthenticatedSession>, Error>> reader(
        client.session_refresher()->get_session());
    EXPECT_FALSE(reader.poll(waker.waker));
    // All three dropped here, the refresh in the middle of its lookup.
  }
  // Lets the held server thread go on, although the client side of that lookup is already gone.
  release.set_value();
  srv().http().set_observer(nullptr);
  // Either call would hang here if a dropped task had kept its lock.
  EXPECT_TRUE(tev_async::block_on(client.session_refresher()->get_session()).has_value());
  EXPECT_TRUE(tev_async::block_on(client.session_refresher()->refresh_session()).has_value());
}

}  // namespace
}  // namespace tev_sdk_vq_client
