// The server side of the SRP-6a sign-in over the 4096-bit group of RFC 5054
// (generator 5) with SHA-256, in the variant the clients speak: the identity is
// a hash text of the account key id and the e-mail address, K hashes the
// lower-case hex text of S, u and k hash padded numbers, M1 and M2 trimmed ones.
#ifndef TEV_TESTING_TEST_SERVER_SRP_SERVER_H_
#define TEV_TESTING_TEST_SERVER_SRP_SERVER_H_

#include <optional>
#include <string>
#include <string_view>

#include "testing/test-server/server_crypto.h"

namespace tev_test_server {

inline constexpr std::size_t kSrpBytes = 512;

// The group prime N (shared, never freed) and the generator g = 5.
const BIGNUM* srp_n();
const BIGNUM* srp_g();

// base64url(SHA-256(SHA-256(account key id) || SHA-256(e-mail))), 43 characters.
std::string srp_identity(std::string_view account_key_id, std::string_view email);

// v = g^x mod N.
BnPtr srp_verifier(const BIGNUM* x);

// k = SHA-256(trimmed N || padded g).
BnPtr srp_k();

// One sign-in's server values. Made from the client's A; holds b, B, K and
// the two proofs.
class SrpServerExchange {
 public:
  // Fails when A is 0 mod N.
  static std::optional<SrpServerExchange> start(const BIGNUM* a_public, const BIGNUM* verifier, Bytes salt,
                                                std::string identity);

  const BIGNUM* b_public() const { return b_public_.get(); }
  const Bytes& session_key() const { return key_; }
  const Bytes& client_proof() const { return m1_; }
  const Bytes& server_proof() const { return m2_; }

 private:
  BnPtr b_public_;
  Bytes key_, m1_, m2_;
};

// M1 = SHA-256((H(N) xor H(g)) || H(I) || salt || trimmed A || trimmed B || K).
Bytes srp_client_proof(const std::string& identity, const Bytes& salt, const BIGNUM* a_public,
                       const BIGNUM* b_public, const Bytes& key);
// M2 = SHA-256(trimmed A || M1 || K).
Bytes srp_server_proof(const BIGNUM* a_public, const Bytes& m1, const Bytes& key);
// u = SHA-256(padded A || padded B).
BnPtr srp_u(const BIGNUM* a_public, const BIGNUM* b_public);
// K = SHA-256 of the lower-case hex text of S without leading zeros.
Bytes srp_session_key(const BIGNUM* s);

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_SRP_SERVER_H_
