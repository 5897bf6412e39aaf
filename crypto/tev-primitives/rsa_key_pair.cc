/*
 * Loads two-prime RSA private keys and runs the private operation with them. from_pkcs8 unwraps to
 * from_der, which goes through from_der_reader to try_from_, where the components are ordered,
 * tested against each other and converted for the arithmetic. rsa_private_in_place relies on the
 * outcome: p is the larger prime, both have equal bit length, and qInv fits that order. Decryption
 * adds padding removal on top, and the signing key pair adds the encoded public key.
 */
#include "crypto/tev-primitives/rsa_key_pair.h"

#include <cstring>
#include <optional>

#include "crypto/tev-primitives/der_writer.h"
#include "crypto/tev-primitives/pkcs8.h"

namespace tev_primitives::rsa::keypair {

namespace bigint = arithmetic::bigint;
using bigint::Elem;
using bigint::Modulus;
using bigint::Nonnegative;
using bigint::R;
using bigint::Unencoded;
using limb::Limb;

const KeyPairBounds KEY_PAIR_BOUNDS;

namespace {

// A 3072-bit modulus has 1536-bit primes, three times 512, and passes; a 2560-bit modulus has
// 1280-bit primes, which are refused.
constexpr std::size_t kPrimeBitsMultiple = 512;

template <class M>
tev::Result<PrivatePrime<M>, KeyRejected> make_private_prime(const Nonnegative& prime,
                                                             std::size_t prime_bits,
                                                             std::span<const std::uint8_t> exponent) {
  auto modulus = Modulus<M>::from_boxed_limbs(prime.to_boxed_limbs<M>());
  if (!modulus) return tev::Err(modulus.error());
  if (prime_bits % kPrimeBitsMultiple != 0) {
    return tev::Err(KeyRejected::private_modulus_len_not_multiple_of_512_bits());
  }
  auto e = bigint::PrivateExponent<M>::from_be_bytes_padded(exponent, modulus->first);
  if (!e) return tev::Err(KeyRejected::inconsistent_components());
  return PrivatePrime<M>{std::move(modulus->first), std::move(e).value()};
}

// c mod prime in Montgomery form, from c of twice the prime's width.
template <class M, class L>
Elem<M, R> crt_base(const Elem<L, Unencoded>& c, const PrivatePrime<M>& prime) {
  const Modulus<M>& m = prime.modulus;
  // Montgomery multiplication divides by R. The reduction leaves c/R, the first product with R
  // squared restores c, and the second gives c*R.
  Elem<M, bigint::RInverse> reduced = bigint::elem_reduced(c, m);
  Elem<M, Unencoded> plain = bigint::elem_mul(m.one_rr(), std::move(reduced), m);
  return bigint::elem_mul(m.one_rr(), std::move(plain), m);
}

}  // namespace

tev::Result<RsaKeyPair, KeyRejected> RsaKeyPair::try_from_(const Components& c) {
  // 1-3: the primes, larger first.
  auto p_nn = Nonnegative::from_be_bytes_with_bit_length(c.p);
  if (!p_nn) return tev::Err(KeyRejected::invalid_encoding());
  auto q_nn = Nonnegative::from_be_bytes_with_bit_length(c.q);
  if (!q_nn) return tev::Err(KeyRejected::invalid_encoding());
  std::span<const std::uint8_t> dp = c.dP;
  std::span<const std::uint8_t> dq = c.dQ;
  // The exponents must move with their primes, and the supplied qInv no longer fits. With p = 17
  // and q = 23 it is 3, the inverse of 23 mod 17; after the swap the inverse of 17 mod 23 is
  // needed, which is 19.
  const bool swapped = !q_nn->first.less_than(p_nn->first);
  if (swapped) {
    std::swap(p_nn, q_nn);
    std::swap(dp, dq);
  }
  const Nonnegative& p = p_nn->first;
  const std::size_t p_bits = p_nn->second;
  const Nonnegative& q = q_nn->first;
  const std::size_t q_bits = q_nn->second;

  // 4: the public key.
  auto public_key = public_key::Key::from_modulus_and_exponent(c.n, c.e, KEY_PAIR_BOUNDS);
  if (!public_key) return tev::Err(public_key.error());
  const Modulus<bigint::N>& n = public_key->n();
  const std::size_t n_bits = public_key->n_bits();

  // 5: prime sizes, q < n; q in Montgomery form modulo n.
  if (p_bits != (n_bits + 1) / 2 || p_bits != q_bits || !q.less_than_modulus(n)) {
    return tev::Err(KeyRejected::inconsistent_components());
  }
  Elem<bigint::N, R> q_mod_n = bigint::elem_to_montgomery(q.to_elem_widened(n), n);

  // 6: p < n and p*q == 0 mod n.
  if (!p.less_than_modulus(n)) return tev::Err(KeyRejected::inconsistent_components());
  {
    // Only one factor carries R, so the product comes out plain. The mask is non-zero when p*q is
    // a multiple of n.
    Elem<bigint::N, Unencoded> pq = bigint::elem_mul(q_mod_n, p.to_elem_widened(n), n);
    Limb zero = pq.is_zero_mask();
    limb::declassify(&zero, sizeof(zero));
    if (zero == 0) return tev::Err(KeyRejected::inconsistent_components());
  }

  // 7: d.
  {
    auto d = Nonnegative::from_be_bytes_with_bit_length(c.d);
    if (!d) return tev::Err(KeyRejected::invalid_encoding());
    // With 1024-bit primes d needs at least 1025 bits. It is dropped after these tests, as the
    // private operation works from dP and dQ.
    if (d->second <= p_bits || !d->first.less_than_modulus(n)) {
      return tev::Err(KeyRejected::inconsistent_components());
    }
    // A valid d is the inverse of e modulo an even number, so it must be odd.
    if (!d->first.is_odd()) return tev::Err(KeyRejected::invalid_component());
  }

  // 8-9: the primes with their exponents.
  auto p_prime = make_private_prime<bigint::P>(p, p_bits, dp);
  if (!p_prime) return tev::Err(p_prime.error());
  auto q_prime = make_private_prime<bigint::Q>(q, q_bits, dq);
  if (!q_prime) return tev::Err(q_prime.error());
  const Modulus<bigint::P>& p_mod = p_prime->modulus;

  // 10: q mod p (q < p and equal widths).
  Elem<bigint::P, Unencoded> q_mod_p = q_prime->modulus.to_elem(p_mod);

  // 11: qInv, given or recomputed.
  std::optional<Elem<bigint::P, Unencoded>> q_inv_plain;
  if (!swapped) {
    auto given = bigint::BoxedLimbs<bigint::P>::from_be_bytes_padded_less_than(c.qInv, p_mod);
    if (!given) return tev::Err(KeyRejected::invalid_component());
    q_inv_plain.emplace(std::move(given).value());
  } else {
    // The inverse is computed for the new order instead of reading c.qInv. The clone keeps q_mod_p
    // for the check in step 12.
    auto inv = bigint::elem_inverse_consttime(bigint::elem_to_montgomery(q_mod_p.clone(), p_mod), p_mod);
    if (!inv) return tev::Err(KeyRejected::unexpected_error());
    q_inv_plain.emplace(std::move(inv).value());
  }

  // 12: qInv in Montgomery form, and qInv * q == 1 mod p.
  Elem<bigint::P, R> q_inv = bigint::elem_to_montgomery(std::move(*q_inv_plain), p_mod);
  {
    // Runs for a given and a recomputed inverse alike; the recombination in rsa_private_in_place
    // is correct modulo p only if this holds.
    auto verified = bigint::verify_inverses_consttime(q_inv, std::move(q_mod_p), p_mod);
    bool ok = verified.has_value();
    limb::declassify(&ok, sizeof(ok));
    if (!ok) return tev::Err(KeyRejected::inconsistent_components());
  }

  // 13: q^2 as a modulus of n's width.
  Elem<bigint::N, Unencoded> q_squared = bigint::elem_mul(q_mod_n, q.to_elem_widened(n), n);
  auto qq = std::move(q_squared).into_modulus<bigint::QQ>();
  if (!qq) return tev::Err(qq.error());

  return RsaKeyPair(std::move(p_prime).value(), std::move(q_prime).value(), std::move(q_inv),
                    std::move(qq->first), std::move(q_mod_n), std::move(public_key).value());
}

tev::Result<RsaKeyPair, KeyRejected> RsaKeyPair::from_der_reader(io::Reader& reader) {
  auto version = io::der::small_nonnegative_integer(reader);
  if (!version) return tev::Err(KeyRejected::invalid_encoding());
  // Version 0 is the two-prime form: eight integers follow, in the order of Components, and then
  // the content must end.
  if (version.value() != 0) return tev::Err(KeyRejected::version_not_supported());
  std::span<const std::uint8_t> fields[8];
  for (auto& field : fields) {
    auto value = io::der::nonnegative_integer(reader, 0);
    if (!value) return tev::Err(KeyRejected::invalid_encoding());
    field = value.value();
  }
  if (!reader.at_end()) return tev::Err(KeyRejected::invalid_encoding());
  return try_from_(Components{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5],
                              fields[6], fields[7]});
}

tev::Result<RsaKeyPair, KeyRejected> RsaKeyPair::from_der(std::span<const std::uint8_t> der) {
  return io::read_all(der, KeyRejected::invalid_encoding(), [](io::Reader& reader) {
    return io::der::nested(reader, io::der::Tag::kSequence, KeyRejected::invalid_encoding(),
                           [](io::Reader& inner) { return from_der_reader(inner); });
  });
}

tev::Result<RsaKeyPair, KeyRejected> RsaKeyPair::from_pkcs8(std::span<const std::uint8_t> pkcs8) {
  // The parameter does not hide the namespace of the same name, because lookup before :: ignores
  // variables.
  auto unwrapped = pkcs8::unwrap_key(pkcs8::RSA_ENCRYPTION_ALG_ID, pkcs8::Version::V1Only, pkcs8);
  if (!unwrapped) return tev::Err(unwrapped.error());
  return from_der(unwrapped->private_key);
}

tev::Result<void, Unspecified> RsaKeyPair::rsa_private_in_place(std::span<std::uint8_t> buffer) const {
  const Modulus<bigint::N>& n = public_key_.n();
  if (buffer.size() != public_key_.len_bytes() || buffer.size() != n.width() * limb::LIMB_BYTES) {
    return tev::Err(Unspecified{});
  }
  auto c_limbs = bigint::BoxedLimbs<bigint::N>::from_be_bytes_padded_less_than(buffer, n);
  if (!c_limbs) return tev::Err(Unspecified{});
  const Elem<bigint::N, Unencoded> c(std::move(c_limbs).value());

  // m1 = c^dP mod p, m2 = c^dQ mod q (c mod q through c mod q^2), the two
  // exponentiations computed together.
  const Elem<bigint::QQ, Unencoded> c_mod_qq = bigint::elem_reduced_once(c, qq_);
  auto halves = bigint::elem_exp_consttime_pair(crt_base(c, p_), p_.exponent, p_.modulus,
                                                crt_base(c_mod_qq, q_), q_.exponent, q_.modulus);
  if (!halves) return tev::Err(Unspecified{});
  Elem<bigint::P, Unencoded>& m1 = halves->first;
  const Elem<bigint::Q, Unencoded>& m2 = halves->second;

  // h = qInv * (m1 - m2) mod p; m = m2 + q*h mod n.
  const Modulus<bigint::P>& p = p_.modulus;
  // m2 < q < p, so m2 is already a valid element modulo p. With p = 23, q = 17, qInv = 19, m1 = 5
  // and m2 = 9, the difference -4 becomes 19, h = 19*19 mod 23 = 16 and m = 9 + 17*16 = 281, which
  // is 5 mod 23 and 9 mod 17.
  Elem<bigint::P, Unencoded> diff = bigint::elem_sub(std::move(m1), bigint::elem_widen(m2, p), p);
  Elem<bigint::P, Unencoded> h = bigint::elem_mul(q_inv_, std::move(diff), p);
  Elem<bigint::N, Unencoded> qh = bigint::elem_mul(q_mod_n_, bigint::elem_widen(h, n), n);
  Elem<bigint::N, Unencoded> m = bigint::elem_add(std::move(qh), bigint::elem_widen(m2, n), n);

  // Release m only when m^e == c.
  const Elem<bigint::N, Unencoded> check = public_key_.exponentiate_elem(m);
  Limb equal = limb::LIMBS_equal(check.data(), c.data(), n.width());
  limb::declassify(&equal, sizeof(equal));
  if (equal == 0) return tev::Err(Unspecified{});
  m.fill_be_bytes(buffer);
  return {};
}

tev::Result<tev::SecretBytes, Unspecified> RsaKeyPair::decrypt_oaep_bytes_less_safe(
    const OaepEncoding& encoding, std::span<const std::uint8_t> ciphertext) const {
  // Must come before the copy, since the buffer is fixed at 512 bytes. A shorter input that does
  // not match the key's length is refused by rsa_private_in_place.
  if (ciphertext.size() > PRIVATE_INPUT_MAX_LEN) return tev::Err(Unspecified{});
  tev::SecretBytes buffer(PRIVATE_INPUT_MAX_LEN);
  std::memset(buffer.data(), 0, buffer.size());
  if (!ciphertext.empty()) std::memcpy(buffer.data(), ciphertext.data(), ciphertext.size());
  if (!rsa_private_in_place(buffer.span().first(ciphertext.size()))) return tev::Err(Unspecified{});
  // The decoder gets the whole buffer with the real length beside it. Its failure returns the same
  // Unspecified as a failed private operation, so the caller cannot tell them apart.
  auto message = oaep_decode(encoding, buffer.span(), ciphertext.size(), public_key_.n_bits());
  if (!message) return tev::Err(Unspecified{});
  return tev::SecretBytes(message.value());
}

RsaSubjectPublicKey RsaSubjectPublicKey::from(const public_key::Key& key) {
  const std::vector<std::uint8_t> n = key.n_be_bytes();
  const std::vector<std::uint8_t> e = key.e_be_bytes();
  return RsaSubjectPublicKey(
      io::der_writer::write_all(io::der::Tag::kSequence, [&](io::der_writer::Accumulator& out) {
        io::der_writer::write_positive_integer(out, n);
        io::der_writer::write_positive_integer(out, e);
      }));
}

namespace signing {
tev::Result<RsaKeyPair, KeyRejected> RsaKeyPair::from_pkcs8(std::span<const std::uint8_t> pkcs8) {
  auto core = keypair::RsaKeyPair::from_pkcs8(pkcs8);
  if (!core) return tev::Err(core.error());
  // Has to be built before core is moved into the result.
  RsaSubjectPublicKey public_key = RsaSubjectPublicKey::from(core->public_key());
  return RsaKeyPair(std::move(core).value(), std::move(public_key));
}
}  // namespace signing

}  // namespace tev_primitives::rsa::keypair
