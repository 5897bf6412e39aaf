/*
 * Converts RSA private keys between bare numbers, PKCS#1, PKCS#8 and the set of numbers an OpenSSH
 * document stores. rsa_pkcs8_from_pkcs1 decodes its input and hands the numbers to
 * rsa_pkcs8_from_numbers, which bounds their width, derives the CRT values, checks them with
 * consistent() and encodes the result. rsa_private_key_consistent runs the same check on CRT
 * values already stored in a document, and rsa_numbers_from_pkcs8 goes the other way without it.
 * Big numbers and their contexts sit in owning pointers, so early returns free them.
 */
#include "ssh/tev-ssh-keys/rsa_numbers.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/decoder.h>
#include <openssl/evp.h>

#include <bit>
#include <memory>

#include "crypto/tev-primitives/der.h"
#include "ssh/tev-ssh-keys/der_util.h"

namespace tev_ssh_keys::internal {
namespace {

struct BnFree {
  // BN_clear_free wipes the digits before releasing them, which plain BN_free does not promise.
  void operator()(BIGNUM* b) const { BN_clear_free(b); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;
struct CtxFree {
  void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Returns null when allocation fails, so callers must test the result. Empty input reads as zero,
// and leading zero bytes vanish.
Bn secret_bn(Bytes bytes) {
  Bn bn(BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr));
  if (bn) BN_set_flags(bn.get(), BN_FLG_CONSTTIME);
  return bn;
}

// Zero has no bytes in OpenSSL, so it comes out as an empty buffer. Callers must rule zero out
// first or use to_bytes_or_zero.
tev::SecretBytes to_bytes(const BIGNUM* bn) {
  tev::SecretBytes out(static_cast<std::size_t>(BN_num_bytes(bn)));
  BN_bn2bin(bn, out.data());
  return out;
}

// The minimal form, zero as one 0x00 byte.
tev::SecretBytes to_bytes_or_zero(const BIGNUM* bn) {
  if (!BN_is_zero(bn)) return to_bytes(bn);
  tev::SecretBytes zero(1);
  zero[0] = 0;
  return zero;
}

// The checks that make the numbers one two-prime key: n = p * q, and e
// inverts d modulo p - 1 and q - 1 (through the CRT exponents). OpenSSL's
// pairwise check would also test p and q for primality, which costs about
// half a second for a 4096-bit key on every read of an item; OpenSSH does not
// test it either, and the primitives' import that follows checks the private
// operation against e.
bool consistent(const BIGNUM* n, const BIGNUM* e, const BIGNUM* p, const BIGNUM* q, const BIGNUM* p1,
                const BIGNUM* q1, const BIGNUM* dp, const BIGNUM* dq, BN_CTX* ctx) {
  Bn product(BN_new());
  Bn check(BN_new());
  if (!product || !check) return false;
  BN_set_flags(product.get(), BN_FLG_CONSTTIME);
  BN_set_flags(check.get(), BN_FLG_CONSTTIME);
  if (BN_mul(product.get(), p, q, ctx) != 1 || BN_cmp(product.get(), n) != 0) return false;
  // With p = 11, q = 5, e = 3, d = 27 the exponents are dp = 27 mod 10 = 7 and dq = 27 mod 4 = 3;
  // then 3 * 7 = 21 is 1 mod 10, and 3 * 3 = 9 is 1 mod 4.
  if (BN_mod_mul(check.get(), e, dp, p1, ctx) != 1 || !BN_is_one(check.get())) return false;
  if (BN_mod_mul(check.get(), e, dq, q1, ctx) != 1 || !BN_is_one(check.get())) return false;
  return true;
}

// The structure name picks the accepted encoding: "type-specific" is PKCS#1 and "PrivateKeyInfo"
// is PKCS#8. Any failure gives null, with no reason attached.
Pkey decode(Bytes der, const char* structure) {
  EVP_PKEY* raw = nullptr;
  OSSL_DECODER_CTX* dctx =
      OSSL_DECODER_CTX_new_for_pkey(&raw, "DER", structure, "RSA", EVP_PKEY_KEYPAIR, nullptr, nullptr);
  if (dctx == nullptr) return nullptr;
  const unsigned char* data = der.data();
  std::size_t len = der.size();
  // The decoder lowers len by what it consumed, so requiring 0 refuses bytes trailing the key.
  const bool ok = OSSL_DECODER_from_data(dctx, &data, &len) == 1 && len == 0;
  OSSL_DECODER_CTX_free(dctx);
  // Takes ownership before ok is tested: a key that decoded but had trailing bytes must be freed
  // too.
  Pkey key(raw);
  if (!ok) return nullptr;
  return key;
}

// OpenSSL allocates the number because raw starts as null, and the caller then owns it. A
// parameter the key lacks, such as a prime, gives null.
Bn get_bn(const EVP_PKEY* key, const char* name) {
  BIGNUM* raw = nullptr;
  if (EVP_PKEY_get_bn_param(key, name, &raw) != 1) return nullptr;
  Bn bn(raw);
  BN_set_flags(bn.get(), BN_FLG_CONSTTIME);
  return bn;
}

// The bit width of a big-endian magnitude, leading zero bytes skipped.
std::size_t bit_width(Bytes bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && bytes[i] == 0) ++i;
  if (i == bytes.size()) return 0;
  // For 00 01 FF, i is 1, so one full byte follows the leading one: 1 * 8 + 1 = 9 bits.
  return (bytes.size() - i - 1) * 8 + static_cast<std::size_t>(std::bit_width(bytes[i]));
}

}  // namespace

tev::Result<tev::SecretBytes, RsaFromNumbersError> rsa_pkcs8_from_numbers(Bytes n_bytes, Bytes e_bytes, Bytes d_bytes,
                                                                          Bytes p_bytes, Bytes q_bytes) {
  for (Bytes b : {n_bytes, e_bytes, d_bytes, p_bytes, q_bytes}) {
    if (bit_width(b) > kRsaMaxNumberBits) return tev::Err(RsaFromNumbersError::TooLarge);
  }
  constexpr auto kNotAKey = RsaFromNumbersError::NotAKey;
  Bn n = secret_bn(n_bytes), e = secret_bn(e_bytes), d = secret_bn(d_bytes), p = secret_bn(p_bytes),
     q = secret_bn(q_bytes);
  std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_secure_new());
  Bn p1(BN_new()), q1(BN_new()), dp(BN_new()), dq(BN_new());
  // Allocation failures are reported as NotAKey as well; there is no separate error for them.
  if (!n || !e || !d || !p || !q || !ctx || !p1 || !q1 || !dp || !dq) return tev::Err(kNotAKey);
  for (BIGNUM* b : {n.get(), e.get(), d.get(), p.get(), q.get()}) {
    // Must come before the reductions below: p = 1 would make p - 1 zero, and nothing can be
    // reduced modulo zero.
    if (BN_is_zero(b) || BN_is_one(b)) return tev::Err(kNotAKey);
  }
  // Flags are set while the numbers are still empty, before secret values are computed into them.
  for (BIGNUM* b : {p1.get(), q1.get(), dp.get(), dq.get()}) BN_set_flags(b, BN_FLG_CONSTTIME);
  if (BN_sub(p1.get(), p.get(), BN_value_one()) != 1 || BN_sub(q1.get(), q.get(), BN_value_one()) != 1 ||
      BN_mod(dp.get(), d.get(), p1.get(), ctx.get()) != 1 || BN_mod(dq.get(), d.get(), q1.get(), ctx.get()) != 1) {
    return tev::Err(kNotAKey);
  }
  // Null when p and q share a factor, as when they are equal. For p = 11 and q = 5 the inverse is
  // 9, since 45 is 1 mod 11.
  Bn qinv(BN_mod_inverse(nullptr, q.get(), p.get(), ctx.get()));
  // A zero here would also be encoded from an empty buffer, as to_bytes gives no bytes for it.
  if (!qinv || BN_is_zero(dp.get()) || BN_is_zero(dq.get()) || BN_is_zero(qinv.get())) return tev::Err(kNotAKey);
  if (!consistent(n.get(), e.get(), p.get(), q.get(), p1.get(), q1.get(), dp.get(), dq.get(), ctx.get())) {
    return tev::Err(kNotAKey);
  }
  RsaNumbers numbers{to_bytes(n.get()),  to_bytes(e.get()),  to_bytes(d.get()),  to_bytes(p.get()),
                     to_bytes(q.get()),  to_bytes(dp.get()), to_bytes(dq.get()), to_bytes(qinv.get())};
  const tev::SecretBytes rsa_private_key = encode_rsa_private_key(numbers);
  return encode_private_key_info(rsa_encryption_algorithm(), rsa_private_key.span(), std::nullopt);
}

tev::Result<tev::SecretBytes, RsaFromNumbersError> rsa_pkcs8_from_pkcs1(Bytes der) {
  Pkey key = decode(der, "type-specific");
  if (!key) return tev::Err(RsaFromNumbersError::NotAKey);
  // The CRT values in the document are not fetched; rsa_pkcs8_from_numbers computes them afresh
  // from d, p and q.
  Bn n = get_bn(key.get(), OSSL_PKEY_PARAM_RSA_N), e = get_bn(key.get(), OSSL_PKEY_PARAM_RSA_E),
     d = get_bn(key.get(), OSSL_PKEY_PARAM_RSA_D), p = get_bn(key.get(), OSSL_PKEY_PARAM_RSA_FACTOR1),
     q = get_bn(key.get(), OSSL_PKEY_PARAM_RSA_FACTOR2);
  if (!n || !e || !d || !p || !q) return tev::Err(RsaFromNumbersError::NotAKey);
  // The temporary buffers live until the end of this full expression, so the spans stay valid for
  // the whole call.
  return rsa_pkcs8_from_numbers(to_bytes(n.get()).span(), to_bytes(e.get()).span(), to_bytes(d.get()).span(),
                                to_bytes(p.get()).span(), to_bytes(q.get()).span());
}

bool rsa_private_key_consistent(Bytes der) {
  namespace io = tev_primitives::io;
  io::Reader outer(der);
  auto body = io::der::expect_tag_and_get_value(outer, io::der::Tag::kSequence);
  if (!body.has_value() || !outer.at_end()) return false;
  io::Reader r(*body);
  auto version = io::der::small_nonnegative_integer(r);
  // Version 0 marks a two-prime key; multi-prime keys carry version 1 and extra fields.
  if (!version.has_value() || *version != 0) return false;
  // Filled in the order RSAPrivateKey lists its integers, which the names given to v[0] to v[7]
  // below rely on.
  Bn v[8];
  for (Bn& b : v) {
    auto magnitude = io::der::nonnegative_integer(r, 0);
    if (!magnitude.has_value()) return false;
    b = secret_bn(*magnitude);
    if (!b) return false;
  }
  if (!r.at_end()) return false;
  const BIGNUM *n = v[0].get(), *e = v[1].get(), *d = v[2].get(), *p = v[3].get(), *q = v[4].get(),
               *dp = v[5].get(), *dq = v[6].get(), *qinv = v[7].get();
  std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_secure_new());
  Bn p1(BN_new()), q1(BN_new()), t(BN_new());
  if (!ctx || !p1 || !q1 || !t) return false;
  for (BIGNUM* b : {p1.get(), q1.get(), t.get()}) BN_set_flags(b, BN_FLG_CONSTTIME);
  if (BN_is_zero(p) || BN_is_one(p) || BN_is_zero(q) || BN_is_one(q)) return false;
  if (BN_sub(p1.get(), p, BN_value_one()) != 1 || BN_sub(q1.get(), q, BN_value_one()) != 1) return false;
  if (!consistent(n, e, p, q, p1.get(), q1.get(), dp, dq, ctx.get())) return false;
  // consistent() never sees d, so d is tied to the stored exponents here. Comparing with the
  // remainder also demands reduced exponents: with p = 11 and d = 27, a stored dp of 17 passes 3 *
  // 17 = 51 = 1 mod 10 but is not 7.
  if (BN_mod(t.get(), d, p1.get(), ctx.get()) != 1 || BN_cmp(t.get(), dp) != 0) return false;
  if (BN_mod(t.get(), d, q1.get(), ctx.get()) != 1 || BN_cmp(t.get(), dq) != 0) return false;
  // The bound keeps the coefficient unique: for p = 11 and q = 5 both 9 and 20 invert q, and only
  // 9 is below p.
  if (BN_cmp(qinv, p) >= 0 || BN_mod_mul(t.get(), qinv, q, p, ctx.get()) != 1 || !BN_is_one(t.get())) return false;
  return true;
}

// out is written only on success and error only on failure, so callers must look at the return
// value before reading either.
bool rsa_numbers_from_pkcs8(Bytes pkcs8, OpenSshRsaNumbers& out, RsaNumbersError& error) {
  Pkey key = decode(pkcs8, "PrivateKeyInfo");
  if (!key) {
    error = RsaNumbersError::NotRsa;
    return false;
  }
  Bn n = get_bn(key.get(), OSSL_PKEY_PARAM_RSA_N), e = get_bn(key.get(), OSSL_PKEY_PARAM_RSA_E),
     d = get_bn(key.get(), OSSL_PKEY_PARAM_RSA_D);
  if (!n || !e || !d) {
    error = RsaNumbersError::NotRsa;
    return false;
  }
  Bn p = get_bn(key.get(), OSSL_PKEY_PARAM_RSA_FACTOR1), q = get_bn(key.get(), OSSL_PKEY_PARAM_RSA_FACTOR2);
  if (!p || !q) {
    error = RsaNumbersError::MissingPrimes;
    return false;
  }
  std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_secure_new());
  // A failed context allocation takes the same path as a missing inverse and is reported as
  // NoCoefficient.
  Bn iqmp(ctx ? BN_mod_inverse(nullptr, q.get(), p.get(), ctx.get()) : nullptr);
  if (!iqmp) {
    error = RsaNumbersError::NoCoefficient;
    return false;
  }
  // Positional, so it must follow the struct's order, where iqmp comes before p and q, unlike in
  // PKCS#1.
  out = OpenSshRsaNumbers{to_bytes_or_zero(n.get()), to_bytes_or_zero(e.get()),    to_bytes_or_zero(d.get()),
                          to_bytes_or_zero(iqmp.get()), to_bytes_or_zero(p.get()), to_bytes_or_zero(q.get())};
  return true;
}

}  // namespace tev_ssh_keys::internal
