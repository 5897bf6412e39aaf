/*
 * Creates a random service account for tests and writes it out as the JSON and the token a client
 * would load. Creation draws the identifiers, the secret key and the key material, and computes
 * the SRP verifier from the same x that the credentials later carry, so the server and client
 * sides match. The output methods only read the finished fixture: the token wraps the credentials
 * JSON, which embeds the user-auth JSON.
 */
#include "testing/test-server/account_fixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

#include "foundation/tev-base/settings.h"
#include "testing/test-server/srp_server.h"

namespace tev_test_server {
namespace {

// Digits and capitals without 0, 1, I, O and U, which leaves 31 symbols.
constexpr std::string_view kSecretKeyAlphabet = "23456789ABCDEFGHJKLMNPQRSTVWXYZ";

// Rejected bytes can leave a round short, so fresh bytes are drawn until n symbols are there. The
// limit is 248 because that is 8 times 31.
std::string random_from_alphabet(std::size_t n) {
  std::string out;
  while (out.size() < n) {
    for (std::uint8_t b : random_bytes(n)) {
      // 31 symbols: reject 248..255 so that every symbol is equally likely.
      if (b < 248 && out.size() < n) out += kSecretKeyAlphabet[b % 31];
    }
  }
  return out;
}

// Normally uniform from 1 to n - 1, with zero drawn again. The large variant lies between 2^4000
// and n - 1, so its top bits are never short.
BnPtr random_x(bool large) {
  const BIGNUM* n = srp_n();
  BnPtr x = bn_new();
  if (!large) {
    do {
      if (BN_rand_range(x.get(), n) != 1) throw std::runtime_error("BN_rand_range failed");
    } while (BN_is_zero(x.get()));
    return x;
  }
  BnPtr low = bn_new(), span = bn_new();
  BN_set_bit(low.get(), 4000);
  // Drawing below n - 2^4000 and then adding 2^4000 keeps the sum below n.
  BN_sub(span.get(), n, low.get());
  if (BN_rand_range(x.get(), span.get()) != 1) throw std::runtime_error("BN_rand_range failed");
  BN_add(x.get(), x.get(), low.get());
  return x;
}

}  // namespace

std::string random_short_id() {
  std::string id = base32_encode(random_bytes(16));  // 26 characters
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return id;
}

AccountFixture AccountFixture::create(const Options& options) {
  AccountFixture f;
  f.email = "sa." + hex_encode(random_bytes(4)) + "@example.com";
  f.secret_key_format = "A3";
  f.account_key_id = random_from_alphabet(6);
  const std::string secret = random_from_alphabet(26);
  // The 26 secret characters are cut into groups of 6, 5, 5, 5 and 5. With the format, the id and
  // six hyphens the key is 40 characters long.
  f.secret_key = f.secret_key_format + "-" + f.account_key_id + "-" + secret.substr(0, 6) + "-" + secret.substr(6, 5) +
                 "-" + secret.substr(11, 5) + "-" + secret.substr(16, 5) + "-" + secret.substr(21, 5);
  f.salt = random_bytes(16);
  // x is drawn at random and not derived from a password, the salt or the iteration count. The
  // verifier must be computed after it.
  f.x = random_x(options.large_x);
  f.verifier = tev_test_server::srp_verifier(f.x.get());
  f.muk = random_bytes(32);
  f.device_uuid = random_short_id();
  f.user_uuid = random_short_id();
  if (options.throttle_secret) {
    ThrottleSecretFixture t;
    t.seed = random_bytes(32);
    t.uuid = random_short_id();
    // The public key stays in the fixture; the credentials carry only the seed and the uuid.
    t.public_key = ed25519_public_key(t.seed);
    f.throttle = std::move(t);
  }
  return f;
}

std::string AccountFixture::srp_identity() const { return tev_test_server::srp_identity(account_key_id, email); }

std::string AccountFixture::user_auth_json() const {
  // ordered_json keeps the members in the order they are added here.
  nlohmann::ordered_json j;
  j["alg"] = kdf_alg;
  j["iterations"] = iterations;
  j["method"] = srp_method;
  j["salt"] = base64url_encode(salt);
  return j.dump();
}

std::string AccountFixture::credentials_json(const std::string& sign_in_address) const {
  nlohmann::ordered_json muk_jwk;
  muk_jwk["kty"] = "oct";
  muk_jwk["kid"] = "mp";
  muk_jwk["alg"] = "A256GCM";
  muk_jwk["k"] = base64url_encode(muk);
  muk_jwk["ext"] = true;
  muk_jwk["key_ops"] = {"encrypt", "decrypt"};
  nlohmann::ordered_json j;
  j["signInAddress"] = sign_in_address;
  j["email"] = email;
  j["secretKey"] = secret_key;
  j["srpX"] = bn_to_lower_hex(x.get());
  j["muk"] = muk_jwk;
  // Parsed again so that it nests as an object and not as a quoted string.
  j["userAuth"] = nlohmann::ordered_json::parse(user_auth_json());
  j["deviceUuid"] = device_uuid;
  if (throttle) {
    nlohmann::ordered_json t;
    t["seed"] = hex_encode(throttle->seed);
    t["uuid"] = throttle->uuid;
    j["throttleSecret"] = t;
  } else {
    // Without a throttle secret the member is still present, as null.
    j["throttleSecret"] = nullptr;
  }
  return j.dump();
}

// The token is the prefix directly followed by the unpadded Base64 of the JSON text.
std::string AccountFixture::service_account_token(const std::string& sign_in_address) const {
  return std::string(tev::settings::kServiceAccountTokenPrefix) +
         base64_encode(to_bytes(credentials_json(sign_in_address)), /*pad=*/false);
}

}  // namespace tev_test_server
