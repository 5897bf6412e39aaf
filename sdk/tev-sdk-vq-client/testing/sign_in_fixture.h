// Test support for sign-ins against the loopback protocol server: a transport
// that trusts the server's CA alone, the device of a configuration, and the
// token's credentials.
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_TESTING_SIGN_IN_FIXTURE_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_TESTING_SIGN_IN_FIXTURE_H_

#include <memory>
#include <string>

#include "foundation/tev-tls/trust_store.h"
#include "sdk/tev-sdk-device/device.h"
#include "sdk/tev-sdk-native-fetcher/native_fetcher.h"
#include "sdk/tev-sdk-service-account/parse.h"
#include "testing/test-server/test_ca.h"

namespace tev_sdk_vq_client::testing {

// The test CA is the only root, so a connection to any other server fails its certificate check.
// value() takes success for granted, as a transport that can't be built leaves nothing to test.
inline std::shared_ptr<tev_sdk_native_fetcher::NativeHttpFetcher> fetcher_trusting_only(
    const tev_test_server::TestCa& ca) {
  tev_tls::TrustOptions trust;
  // Both usual sources of roots are switched off; leaving either on would let certificates from
  // outside the test be accepted.
  trust.system_store = false;
  trust.builtin_roots = false;
  trust.extra_roots_der = {ca.cert_der()};
  tev_sdk_native_fetcher::TransportOptions options;
  options.trust = tev_tls::TrustStore::build(trust);
  return tev_sdk_native_fetcher::NativeHttpFetcher::create(options).value();
}

// Tests compare these values literally in headers and bodies, so changing one means changing their
// expected texts. Only the OS name varies, for the registration that refuses it.
inline tev_sdk_device::client_config::ClientConfig client_config(std::string os = "linux") {
  tev_sdk_device::client_config::ClientConfig c;
  c.auth.programming_language = "Go";
  c.auth.sdk_version = "0.1.0";
  c.auth.integration_name = "My App";
  c.auth.integration_version = "1.0";
  c.auth.request_library_name = "reqlib";
  c.auth.request_library_version = "2.0";
  c.auth.os = std::move(os);
  c.auth.os_version = "6.1.0";
  c.auth.architecture = "x86_64";
  return c;
}

// Each call parses afresh and gives the caller sole ownership, so secrets can be moved out freely.
inline std::unique_ptr<tev_sdk_service_account::types::ServiceAccountCredentials> token_credentials(
    const std::string& token) {
  return std::make_unique<tev_sdk_service_account::types::ServiceAccountCredentials>(
      tev_sdk_service_account::parse(token).value());
}

}  // namespace tev_sdk_vq_client::testing

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_TESTING_SIGN_IN_FIXTURE_H_
