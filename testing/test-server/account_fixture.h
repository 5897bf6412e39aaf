// The service account the test server signs in: made fresh at start, with the
// SRP verifier the server checks against and the token a client is given.
#ifndef TEV_TESTING_TEST_SERVER_ACCOUNT_FIXTURE_H_
#define TEV_TESTING_TEST_SERVER_ACCOUNT_FIXTURE_H_

#include <cstdint>
#include <optional>
#include <string>

#include "testing/test-server/server_crypto.h"

namespace tev_test_server {

struct ThrottleSecretFixture {
  Bytes seed;  // 32 bytes, the Ed25519 private-key seed
  std::string uuid;
  Bytes public_key;
};

struct AccountFixture {
  struct Options {
    bool throttle_secret = true;
    // Draw x from [2^4000, N) so that it fills almost all 512 bytes.
    bool large_x = false;
  };

  std::string email;           // lower-case ASCII, its own normal form
  std::string secret_key;      // "A3-XXXXXX-..." with its dashes
  std::string secret_key_format;  // "A3"
  std::string account_key_id;  // the six characters after the format
  Bytes salt;                  // 16 bytes
  std::uint32_t iterations = 100000;
  std::string kdf_alg = "PBES2g-HS256";
  std::string srp_method = "SRP-4096";
  BnPtr x;
  BnPtr verifier;              // g^x mod N
  Bytes muk;                   // 32 bytes; JWK kid "mp"
  std::string device_uuid;
  std::string user_uuid;
  std::optional<ThrottleSecretFixture> throttle;

  static AccountFixture create(const Options& options);

  // The SRP identity of this account.
  std::string srp_identity() const;
  // {"alg","iterations","method","salt"} as the server sends it.
  std::string user_auth_json() const;
  // The eight-key credentials object (compact JSON) with the sign-in address.
  std::string credentials_json(const std::string& sign_in_address) const;
  // The vendor prefix followed by the unpadded standard Base64 of the credentials.
  std::string service_account_token(const std::string& sign_in_address) const;
};

// A fresh 26-character lower-case Base32 id.
std::string random_short_id();

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_ACCOUNT_FIXTURE_H_
