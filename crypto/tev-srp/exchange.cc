/*
 * Runs the client's side of the exchange, from decoding the server's values to releasing the
 * session key. X draws a and moves itself into Exchange<Started>; that state turns B into S, K and
 * M1 and moves on into Exchange<PendingVerification>, which releases K once M2 matches. Each step
 * first moves *this into a local, so the secrets it still holds are destroyed on whichever return
 * is taken. The helpers under internal do the arithmetic and the comparisons and keep no state of
 * their own.
 */
#include "crypto/tev-srp/exchange.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "crypto/tev-random/random.h"
#include "crypto/tev-srp/numbers.h"
#include "foundation/tev-encoding/encoding.h"

namespace tev_srp {

namespace bigint = tev_primitives::arithmetic::bigint;
namespace limb = tev_primitives::limb;
using Unencoded = bigint::Unencoded;
using Elem = bigint::Elem<SrpModulus, Unencoded>;

namespace {

using HashBytes = std::array<std::uint8_t, kMaxHashBytes>;

// Widens a value to the group's limb count with zero limbs on top. It does not reduce, so the
// caller must pass a value below N.
Elem elem_of(std::span<const Limb> value, const Group& group) {
  assert(value.size() <= group.width());
  LimbVector v(group.width(), 0);
  std::copy(value.begin(), value.end(), v.begin());
  return Elem(bigint::BoxedLimbs<SrpModulus>(std::move(v)));
}

// A hash value read big-endian as limbs.
LimbVector limbs_of_hash(std::span<const std::uint8_t> h) {
  // Rounds up to whole limbs: a 20-byte hash takes (20 + 7) / 8 = 3 limbs, a 32-byte one 4.
  LimbVector v((h.size() + 7) / 8, 0);
  limb::limbs_from_big_endian(h, v);
  return v;
}

// base^exponent mod N for a base below N (plain), over all bits of `exponent`.
Elem power(Elem base, std::span<const Limb> exponent, const Group& group) {
  // The width of the exponent span, not its value, sets how many bits are processed: 64 limbs give
  // 4096 bits even if the top ones are zero. Callers therefore pass exponents with their leading
  // zero limbs kept.
  auto r = bigint::elem_exp_consttime_fixed_width(bigint::elem_to_montgomery(std::move(base), group.modulus()),
                                                  exponent, group.modulus());
  // Fails only when leaving Montgomery form fails, which the kernels never do.
  assert(r.has_value());
  return std::move(r).value();
}

Elem generator(const Group& group) {
  const Limb g = group.g();
  return elem_of(std::span<const Limb>(&g, 1), group);
}

// Gives a number's big-endian bytes without leading zeros, as the proofs hash A. The result is a
// copy because padded ends with the call.
std::vector<std::uint8_t> trimmed_be(const Group& group, std::span<const Limb> value) {
  std::vector<std::uint8_t> padded = group.pad(value);
  std::span<const std::uint8_t> t = trim_leading_zeros(padded);
  return std::vector<std::uint8_t>(t.begin(), t.end());
}

}  // namespace

// ---------------------------------------------------------------------------
// Values from the server.

tev::Result<BigB, Error> BigB::from_str(std::string_view text) {
  auto bytes = tev_encoding::from_hex(text);
  // The limit applies to the decoded length and not to the value, so leading zeros count towards
  // it. It must come before the conversion, whose target has a fixed number of limbs.
  if (!bytes || bytes->size() > kMaxNumberBytes) return tev::Err(Error(Error::Kind::InvalidUserB));
  LimbVector v(kMaxNumberLimbs, 0);
  limb::limbs_from_big_endian(*bytes, v);
  return BigB(std::move(v));
}

// Checks only that the text decodes. A proof of the wrong length gets through here and is refused
// later by proofs_match, with the same error kind.
tev::Result<ServerHash, Error> ServerHash::from_str(std::string_view text) {
  auto bytes = tev_encoding::from_base64url(text);
  if (!bytes) return tev::Err(Error(Error::Kind::InvalidServerHash));
  return ServerHash(std::move(bytes).value());
}

namespace {
template <class T>
tev::Result<T, tev_json::Error> read_converted(tev_json::Deserializer& d) {
  // A JSON value that is not a string returns here with the reader's own error; from_str runs only
  // on text that was read.
  TEV_ASSIGN_OR_RETURN(std::string text, tev_json::read<std::string>(d));
  auto value = T::from_str(text);
  if (!value) return tev::Err(d.place(tev_json::Error::custom(std::string(value.error().text()))));
  return std::move(value).value();
}
}  // namespace

tev::Result<BigB, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<BigB>) {
  return read_converted<BigB>(d);
}
tev::Result<ServerHash, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ServerHash>) {
  return read_converted<ServerHash>(d);
}

// ---------------------------------------------------------------------------
// Start.

tev::Result<X, Error> X::less_safe_from_bytes_be(std::span<const std::uint8_t> be) {
  // Length alone decides: 513 zero bytes are refused although their value is 0, while 512 bytes of
  // 0xff pass, since x is not compared with N.
  if (be.size() > kMaxNumberBytes) return tev::Err(Error(Error::Kind::InvalidSrpX));
  tev::SecretBytes padded = less_safe_with_padded_bytes(be);
  LimbVector v(kMaxNumberLimbs, 0);
  limb::limbs_from_big_endian(padded.span(), v);
  return X(std::move(v));
}

tev::Result<Exchange<Started>, Error> X::start_auth(const SrpIdentifier& identifier, std::string_view method,
                                                    std::vector<std::uint8_t> salt) && {
  X x = std::move(*this);  // released (wiped) on every return
  // The method is compared before anything is drawn or computed, byte for byte. Both accepted
  // names lead to the same computation, and the name is not passed on.
  if (method != "SRP-4096" && method != "SRPg-4096") return tev::Err(Error(Error::Kind::UnsupportedSrpMethod));
  return std::move(x).less_safe_start_auth(identifier.compute_identifier(), std::move(salt));
}

tev::Result<Exchange<Started>, Error> X::less_safe_start_auth(std::string identity,
                                                              std::vector<std::uint8_t> salt) && {
  return std::move(*this).less_safe_start_auth_in(Group::rfc5054_4096(), std::move(identity), std::move(salt));
}

tev::Result<Exchange<Started>, Error> X::less_safe_start_auth_in(Group group, std::string identity,
                                                                 std::vector<std::uint8_t> salt) && {
  X x = std::move(*this);
  tev::SecretBytes a_be(group.private_value_bytes());
  LimbVector a(group.width(), 0);
  // Draws all of a_be again on each pass. With a = 0 the public value would be A = 1, and with a =
  // 1 it would be A = g, so anyone seeing A could read a from it.
  for (;;) {
    if (!tev_random::random_fill(a_be.span())) return tev::Err(Error(Error::Kind::RngError));
    limb::limbs_from_big_endian(a_be.span(), a);
    if (!internal::is_zero_or_one(a)) break;
  }
  // Reads group, so it has to come before the next statement moves group into the exchange.
  Started started = Started::create(a_be.span(), group);
  return std::move(x).start_with(std::move(group), std::move(started), std::move(identity), std::move(salt));
}

// Takes the pair as given, without testing a. A pair made with another group would have limbs of
// the wrong width and an A under another modulus.
Exchange<Started> X::start_with(Group group, Started started, std::string identity,
                                std::vector<std::uint8_t> salt) && {
  return Exchange<Started>(std::move(salt), std::move(identity), std::move(*this), std::move(group),
                           std::move(started));
}

Started Started::create(std::span<const std::uint8_t> a_be, const Group& group) {
  assert(a_be.size() <= group.byte_length());
  LimbVector a(group.width(), 0);
  limb::limbs_from_big_endian(a_be, a);
  Elem public_a = power(generator(group), a, group);
  return Started(std::move(a), std::move(public_a).into_limbs().into_vector());
}

std::string Exchange<Started>::user_a() const { return to_server_hex(group_.pad(started_.public_a())); }

// ---------------------------------------------------------------------------
// The shared secret and the proofs.

namespace internal {

bool is_zero_or_one(std::span<const Limb> a) {
  // Yields a nonzero mask when a is below 2, looking at all limbs whatever their values.
  // Declassifying the verdict lets the caller branch on it while a itself stays marked secret.
  Limb verdict = limb::LIMBS_less_than_limb(a.data(), 2, a.size());
  limb::declassify(&verdict, sizeof(verdict));
  return verdict != 0;
}

bool proofs_match(std::span<const std::uint8_t> expected, std::span<const std::uint8_t> received) {
  if (expected.size() != received.size()) return false;  // lengths are public
  // OPENSSL_memcmp goes through the full length even after a difference, so its running time does
  // not tell where the proofs part. Its result only says equal or not, with no ordering.
  int differs = limb::OPENSSL_memcmp(expected.data(), received.data(), expected.size());
  limb::declassify(&differs, sizeof(differs));
  return differs == 0;
}

// The sum is not reduced: the exponent may not be taken mod N, and cutting it to the group's width
// would give another S. Small example: a = 1, u = 2 and x = 2^63, one limb each, give width max(1,
// 2) + 1 = 3. The product leaves 0 in limb 0 and carry 1 in limb 1, and adding a gives {1, 1, 0},
// which is 2^64 + 1.
LimbVector exponent_a_plus_ux(std::span<const Limb> a, std::span<const Limb> u, std::span<const Limb> x) {
  const std::size_t width = std::max(a.size(), u.size() + x.size()) + 1;
  LimbVector e(width, 0);
  // u * x, row by row: row i touches limbs i .. i + |x| - 1 and leaves its
  // carry in limb i + |x|, untouched so far.
  for (std::size_t i = 0; i < u.size(); ++i) {
    e[i + x.size()] = limb::limbs_mul_add_limb(e.data() + i, x.data(), u[i], x.size());
  }
  // + a, carrying through every limb.
  Limb carry = 0;
  // Runs over the full width instead of stopping once the carry is 0, so the work does not depend
  // on the values. The extra top limb takes the last carry, so none is left after the loop.
  for (std::size_t i = 0; i < width; ++i) {
    const limb::DoubleLimb t = static_cast<limb::DoubleLimb>(e[i]) + (i < a.size() ? a[i] : 0) + carry;
    e[i] = static_cast<Limb>(t);
    carry = static_cast<Limb>(t >> 64);
  }
  return e;
}

// Takes b as received, not reduced mod N. Padding both numbers to N's byte length fixes where A
// ends and B begins in the hashed bytes.
std::vector<std::uint8_t> scrambling_u(const Group& group, std::span<const Limb> public_a, std::span<const Limb> b) {
  std::vector<std::uint8_t> u(hash_size(group.hash()));
  hash_parts(group.hash(), {group.pad(public_a), group.pad(b)}, u);
  return u;
}

// With g = 2 in the 1024-bit group, the second part is 127 zero bytes followed by 0x02.
std::vector<std::uint8_t> multiplier_k(const Group& group) {
  std::vector<std::uint8_t> k(hash_size(group.hash()));
  const Limb g = group.g();
  hash_parts(group.hash(), {group.n_bytes(), group.pad(std::span<const Limb>(&g, 1))}, k);
  return k;
}

// Needs b_reduced below N, since elem_of does not reduce and elem_sub works on residues. Only k is
// put into Montgomery form for the product: (k * R) * g^x * R^-1 leaves k * g^x in plain form,
// ready for the subtraction.
LimbVector premaster_secret(const Group& group, const Started& started, std::span<const Limb> x,
                            std::span<const Limb> b_reduced, std::span<const Limb> u) {
  const bigint::Modulus<SrpModulus>& n = group.modulus();
  // k * g^x mod N.
  Elem gx = power(generator(group), x, group);
  LimbVector k = limbs_of_hash(multiplier_k(group));
  Elem kgx = bigint::elem_mul(bigint::elem_to_montgomery(elem_of(k, group), n), std::move(gx), n);
  // (B - k * g^x)^(a + u * x) mod N.
  Elem base = bigint::elem_sub(elem_of(b_reduced, group), kgx, n);
  LimbVector e = exponent_a_plus_ux(started.a(), u, x);
  return power(std::move(base), e, group).into_limbs().into_vector();
}

}  // namespace internal

tev::Result<Exchange<PendingVerification>, Error> Exchange<Started>::received_server_user_b(const BigB& b) && {
  Exchange self = std::move(*this);  // a and x are wiped on every return
  const Group& group = self.group_;
  const std::size_t len = group.byte_length();
  // B must fit N's byte length (always true in the 4096-bit group); then B < 2N.
  std::vector<std::uint8_t> b_full(kMaxNumberBytes);
  limb::big_endian_from_limbs(b.limbs(), b_full);
  // For a 1024-bit group len is 128, so the first 384 of the 512 bytes must be zero. Once this
  // holds, cutting B to the group's width below loses nothing.
  if (!std::all_of(b_full.begin(), b_full.end() - static_cast<std::ptrdiff_t>(len),
                   [](std::uint8_t v) { return v == 0; })) {
    return tev::Err(Error(Error::Kind::InvalidUserB));
  }
  const std::span<const Limb> b_limbs = b.limbs().first(group.width());
  // Two forms of B live on from here: b_limbs as received for u, and b_reduced for the arithmetic.
  // For B = N + 1 the arithmetic sees 1 while the hash sees N + 1.
  LimbVector b_reduced(b_limbs.begin(), b_limbs.end());
  limb::LIMBS_reduce_once(b_reduced.data(), group.modulus().limbs(), group.width());
  Limb b_is_zero = limb::LIMBS_are_zero(b_reduced.data(), b_reduced.size());
  limb::declassify(&b_is_zero, sizeof(b_is_zero));
  // Catches B = 0 and, thanks to the subtraction above, B = N. Either would leave -k * g^x as the
  // base, with nothing from the server in it.
  if (b_is_zero != 0) return tev::Err(Error(Error::Kind::InvalidUserB));

  const Hash h = group.hash();
  const std::size_t hlen = hash_size(h);
  const std::vector<std::uint8_t> u = internal::scrambling_u(group, self.started_.public_a(), b_limbs);
  LimbVector s = internal::premaster_secret(group, self.started_, self.x_.limbs(), b_reduced, limbs_of_hash(u));

  // K = H(server hex of S).
  tev::SecretBytes s_padded(len);
  group.pad_into(s, s_padded.span());
  tev::SecretString s_text = to_server_hex_secret(s_padded.span());
  tev::SecretBytes k(hlen);
  hash_parts(h, {tev_encoding::as_bytes(s_text.view())}, k.span());

  // M1.
  HashBytes hn{}, hg{}, hi{};
  // Four big-endian bytes whose leading zeros are dropped before hashing: g = 2 becomes {0, 0, 0,
  // 2} and is hashed as the single byte 2.
  const std::uint8_t g_byte[4] = {static_cast<std::uint8_t>(group.g() >> 24), static_cast<std::uint8_t>(group.g() >> 16),
                                  static_cast<std::uint8_t>(group.g() >> 8), static_cast<std::uint8_t>(group.g())};
  hash_parts(h, {group.n_bytes()}, std::span(hn).first(hlen));
  hash_parts(h, {trim_leading_zeros(g_byte)}, std::span(hg).first(hlen));
  for (std::size_t i = 0; i < hlen; ++i) hn[i] ^= hg[i];
  hash_parts(h, {tev_encoding::as_bytes(self.identity_)}, std::span(hi).first(hlen));
  const std::vector<std::uint8_t> a_trimmed = trimmed_be(group, self.started_.public_a());
  // A view into b_full, which must stay alive and unchanged until M1 is hashed.
  const std::span<const std::uint8_t> b_trimmed = trim_leading_zeros(std::span(b_full).last(len));
  std::vector<std::uint8_t> m1(hlen);
  hash_parts(h,
             {std::span(hn).first(hlen), std::span(hi).first(hlen), self.salt_, a_trimmed, b_trimmed, k.span()},
             m1);
  // Comes after the last hash because it empties self: salt_, identity_ and group_ are read by the
  // lines above, group through a reference.
  return Exchange<PendingVerification>(std::move(k), std::move(m1), std::move(self.started_),
                                       std::move(self.salt_), std::move(self.identity_), std::move(self.x_),
                                       std::move(self.group_));
}

std::string Exchange<PendingVerification>::client_verify_hash() const { return tev_encoding::base64url(m1_); }

tev::Result<RawSessionKey, Error> Exchange<PendingVerification>::received_server_hash(ServerHash server_hash) && {
  Exchange self = std::move(*this);  // x, a and (on failure) K are wiped on return
  const Group& group = self.group_;
  std::vector<std::uint8_t> m2(hash_size(group.hash()));
  const std::vector<std::uint8_t> a_trimmed = trimmed_be(group, self.started_.public_a());
  // K goes into this hash, so a matching M2 shows that the server derived the same K for this A
  // and M1.
  hash_parts(group.hash(), {a_trimmed, self.m1_, self.k_.span()}, m2);
  if (!internal::proofs_match(m2, server_hash.bytes())) return tev::Err(Error(Error::Kind::InvalidServerHash));
  // Moves K out of self, so the caller gets the only copy; on the error return above, K is still
  // in self and is destroyed with it.
  return std::move(self.k_);
}

}  // namespace tev_srp
