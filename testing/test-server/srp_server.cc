/*
 * Works out the server's half of an SRP sign-in with OpenSSL big numbers and SHA-256. The free
 * functions depend on nothing but their arguments and the fixed group, so the server and the test
 * client can call the same ones and hash the same byte strings. SrpServerExchange::start chains
 * them: it checks A, draws b, forms B, then derives u, S, K, M1 and M2, each step needing the one
 * before.
 */
#include "testing/test-server/srp_server.h"

#include <stdexcept>

namespace tev_test_server {
namespace {

struct CtxDeleter {
  void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using BnCtx = std::unique_ptr<BN_CTX, CtxDeleter>;

BnCtx ctx_new() {
  BnCtx ctx(BN_CTX_new());
  if (!ctx) throw std::runtime_error("BN_CTX_new failed");
  return ctx;
}

void check(int ok) {
  if (ok != 1) throw std::runtime_error("big-number operation failed");
}

Bytes concat(std::initializer_list<const Bytes*> parts) {
  Bytes out;
  for (const Bytes* p : parts) out.insert(out.end(), p->begin(), p->end());
  return out;
}

}  // namespace

const BIGNUM* srp_n() {
  // The 4096-bit prime of RFC 5054, which is the 4096-bit MODP prime of RFC 3526.
  static const BIGNUM* n = BN_get_rfc3526_prime_4096(nullptr);
  return n;
}

const BIGNUM* srp_g() {
  static const BIGNUM* g = [] {
    BIGNUM* five = BN_new();
    BN_set_word(five, 5);
    return five;
  }();
  return g;
}

std::string srp_identity(std::string_view account_key_id, std::string_view email) {
  const Bytes a = sha256(account_key_id), b = sha256(email);
  return base64url_encode(sha256(concat({&a, &b})));
}

BnPtr srp_verifier(const BIGNUM* x) {
  BnCtx ctx = ctx_new();
  BnPtr v = bn_new();
  // The Montgomery routine needs an odd modulus, which the prime N is. The constant-time form
  // keeps the secret exponent x out of the timing.
  check(BN_mod_exp_mont_consttime(v.get(), srp_g(), x, srp_n(), ctx.get(), nullptr));
  return v;
}

BnPtr srp_k() {
  const Bytes n = bn_to_bytes(srp_n()), g = bn_to_padded(srp_g(), kSrpBytes);
  return bn_from_bytes(sha256(concat({&n, &g})));
}

BnPtr srp_u(const BIGNUM* a_public, const BIGNUM* b_public) {
  // Padding gives A and B 512 bytes each. A value with a leading zero byte would otherwise be
  // hashed shorter and yield another u.
  const Bytes a = bn_to_padded(a_public, kSrpBytes), b = bn_to_padded(b_public, kSrpBytes);
  return bn_from_bytes(sha256(concat({&a, &b})));
}

Bytes srp_session_key(const BIGNUM* s) { return sha256(bn_to_lower_hex(s)); }

Bytes srp_client_proof(const std::string& identity, const Bytes& salt, const BIGNUM* a_public,
                       const BIGNUM* b_public, const Bytes& key) {
  Bytes hn = sha256(bn_to_bytes(srp_n()));
  const Bytes hg = sha256(bn_to_bytes(srp_g()));
  // Both digests are 32 bytes, so one index serves both. Here g is hashed as the single byte 05,
  // unlike the padded g in srp_k.
  for (std::size_t i = 0; i < hn.size(); ++i) hn[i] ^= hg[i];
  const Bytes hi = sha256(identity), a = bn_to_bytes(a_public), b = bn_to_bytes(b_public);
  return sha256(concat({&hn, &hi, &salt, &a, &b, &key}));
}

Bytes srp_server_proof(const BIGNUM* a_public, const Bytes& m1, const Bytes& key) {
  const Bytes a = bn_to_bytes(a_public);
  return sha256(concat({&a, &m1, &key}));
}

std::optional<SrpServerExchange> SrpServerExchange::start(const BIGNUM* a_public, const BIGNUM* verifier, Bytes salt,
                                                          std::string identity) {
  BnCtx ctx = ctx_new();
  const BIGNUM* n = srp_n();
  BnPtr rem = bn_new();
  check(BN_mod(rem.get(), a_public, n, ctx.get()));
  // With A a multiple of N, S would be 0 whatever the verifier, so K could be known without the
  // password.
  if (BN_is_zero(rem.get())) return std::nullopt;

  // b: 256 random bits, never 0.
  BnPtr b = bn_new();
  do check(BN_rand(b.get(), 256, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY));
  while (BN_is_zero(b.get()));
  BN_set_flags(b.get(), BN_FLG_CONSTTIME);

  // B = k*v + g^b mod N.
  BnPtr gb = bn_new(), kv = bn_new(), big_b = bn_new();
  check(BN_mod_exp_mont_consttime(gb.get(), srp_g(), b.get(), n, ctx.get(), nullptr));
  check(BN_mod_mul(kv.get(), srp_k().get(), verifier, n, ctx.get()));
  check(BN_mod_add(big_b.get(), kv.get(), gb.get(), n, ctx.get()));

  // S = (A * v^u)^b mod N.
  BnPtr u = srp_u(a_public, big_b.get());
  // A * v^u equals g^(a + u*x), so raising it to b gives the S that the client reaches from B.
  BnPtr vu = bn_new(), base = bn_new(), s = bn_new();
  check(BN_mod_exp(vu.get(), verifier, u.get(), n, ctx.get()));
  check(BN_mod_mul(base.get(), a_public, vu.get(), n, ctx.get()));
  check(BN_mod_exp_mont_consttime(s.get(), base.get(), b.get(), n, ctx.get(), nullptr));

  // The salt and identity enter M1 alone: a wrong one leaves K unchanged but makes the client's
  // proof differ. B is moved last because M1 still reads it.
  SrpServerExchange ex;
  ex.key_ = srp_session_key(s.get());
  ex.m1_ = srp_client_proof(identity, salt, a_public, big_b.get(), ex.key_);
  ex.m2_ = srp_server_proof(a_public, ex.m1_, ex.key_);
  ex.b_public_ = std::move(big_b);
  return ex;
}

}  // namespace tev_test_server
