// Big numbers for RSA: moduli with their Montgomery constants, elements of a
// modulus in a typed encoding, and the exponentiations.
//
// Marker types keep moduli of different roles apart (N, P, Q, QQ); encoding
// types record what an element holds: Unencoded (x), R (x*R mod m, Montgomery
// form), RR (x*R^2 mod m) and RInverse (x*R^-1 mod m, the result of reducing
// a double-width value). A Montgomery multiplication of encodings a and b
// gives the encoding a*b*R^-1; ProductEncoding spells out the allowed pairs.
//
// Everything that may touch a secret (primes, private exponents, decrypted
// values) runs in constant time; only widths, bit lengths, public moduli and
// public exponents steer control flow.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_BIGNUM_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_BIGNUM_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "crypto/tev-primitives/bignum_limbs.h"
#include "crypto/tev-primitives/error.h"
#include "crypto/tev-primitives/montgomery.h"
#include "foundation/tev-base/result.h"

namespace tev_primitives::arithmetic::bigint {

using limb::Limb;
using limb::LimbVector;

inline constexpr std::size_t MODULUS_MIN_LIMBS = 4;
inline constexpr std::size_t MODULUS_MAX_LIMBS = 128;
inline constexpr std::uint64_t PUBLIC_EXPONENT_MAX_VALUE = (std::uint64_t{1} << 33) - 1;

// Moduli roles.
struct N {};   // an RSA public modulus
struct P {};   // the larger prime
struct Q {};   // the smaller prime
struct QQ {};  // q^2 as a modulus

// Encodings.
struct Unencoded {};
struct R {};
struct RR {};
struct RInverse {};

template <class A, class B>
struct ProductEncoding;
template <> struct ProductEncoding<R, Unencoded> { using type = Unencoded; };
template <> struct ProductEncoding<Unencoded, R> { using type = Unencoded; };
template <> struct ProductEncoding<RR, Unencoded> { using type = R; };
template <> struct ProductEncoding<Unencoded, RR> { using type = R; };
template <> struct ProductEncoding<RR, RInverse> { using type = Unencoded; };
template <> struct ProductEncoding<R, R> { using type = R; };
template <> struct ProductEncoding<RR, R> { using type = RR; };
template <> struct ProductEncoding<R, RR> { using type = RR; };
template <class A, class B>
using ProductEncodingT = typename ProductEncoding<A, B>::type;

// Copies without leading zero bytes (all-zero or empty input gives empty).
std::vector<std::uint8_t> strip_leading_zeros(std::span<const std::uint8_t> bytes);

template <class M>
class Modulus;

// An owned limb array whose width is fixed by the modulus it belongs to.
template <class M>
class BoxedLimbs {
 public:
  static BoxedLimbs zero(std::size_t width) { return BoxedLimbs(LimbVector(width, 0)); }
  explicit BoxedLimbs(LimbVector limbs) : limbs_(std::move(limbs)) {}
  BoxedLimbs(BoxedLimbs&&) noexcept = default;
  BoxedLimbs& operator=(BoxedLimbs&&) noexcept = default;
  BoxedLimbs(const BoxedLimbs&) = delete;
  BoxedLimbs& operator=(const BoxedLimbs&) = delete;
  BoxedLimbs clone() const { return BoxedLimbs(LimbVector(limbs_)); }

  // An m-width value read from big-endian bytes (leading zeros allowed), or
  // Unspecified when empty, longer than 8 bytes per limb of m, or not below m.
  static tev::Result<BoxedLimbs, Unspecified> from_be_bytes_padded_less_than(
      std::span<const std::uint8_t> bytes, const Modulus<M>& m);

  std::size_t width() const { return limbs_.size(); }
  Limb* data() { return limbs_.data(); }
  const Limb* data() const { return limbs_.data(); }
  std::span<Limb> limbs() { return limbs_; }
  std::span<const Limb> limbs() const { return limbs_; }
  LimbVector into_vector() && { return std::move(limbs_); }

 private:
  LimbVector limbs_;
};

// An element of modulus M in encoding E: width of the modulus, value below it.
template <class M, class E>
class Elem {
 public:
  explicit Elem(BoxedLimbs<M> limbs) : limbs_(std::move(limbs)) {}
  static Elem zero(const Modulus<M>& m) { return Elem(BoxedLimbs<M>::zero(m.width())); }
  Elem(Elem&&) noexcept = default;
  Elem& operator=(Elem&&) noexcept = default;
  Elem(const Elem&) = delete;
  Elem& operator=(const Elem&) = delete;
  Elem clone() const { return Elem(limbs_.clone()); }

  std::size_t width() const { return limbs_.width(); }
  Limb* data() { return limbs_.data(); }
  const Limb* data() const { return limbs_.data(); }
  std::span<const Limb> limbs() const { return limbs_.limbs(); }
  BoxedLimbs<M> into_limbs() && { return std::move(limbs_); }

  // Mask: the value is zero.
  Limb is_zero_mask() const { return limb::LIMBS_are_zero(data(), width()); }

  // A modulus with the element's value and width (same checks as
  // Modulus::from_boxed_limbs).
  template <class L>
  tev::Result<std::pair<Modulus<L>, std::size_t>, KeyRejected> into_modulus() && {
    return Modulus<L>::from_boxed_limbs(BoxedLimbs<L>(std::move(limbs_).into_vector()));
  }

  // Big-endian bytes, 8 per limb.
  void fill_be_bytes(std::span<std::uint8_t> out) const {
    limb::big_endian_from_limbs(limbs(), out);
  }

 private:
  BoxedLimbs<M> limbs_;
};

namespace internal {
// The values behind a Modulus, independent of its role.
struct ModulusValue {
  LimbVector limbs;
  LimbVector one_rr;  // R^2 mod m
  Limb n0 = 0;        // -m^-1 mod 2^64
};
tev::Result<std::pair<ModulusValue, std::size_t>, KeyRejected> modulus_from_be_bytes(
    std::span<const std::uint8_t> bytes);
tev::Result<std::pair<ModulusValue, std::size_t>, KeyRejected> modulus_from_limbs(LimbVector limbs);
// r = base^e (Montgomery form in and out), 1 <= e <= PUBLIC_EXPONENT_MAX_VALUE.
void exp_vartime(Limb* r, const Limb* base, std::uint64_t e, const ModulusValue& m);
// base (Montgomery form) is replaced by base^exponent (plain). Constant time in
// the values of base and exponent.
bool exp_consttime(Limb* base, const Limb* exponent, const ModulusValue& m);
// The same with an exponent of `exponent_limbs` limbs (any count from 1, any
// value and parity, also wider than the modulus): all 64 * exponent_limbs bits
// are processed, so the time depends on the limb counts only.
bool exp_consttime_fixed_width(Limb* base, const Limb* exponent, std::size_t exponent_limbs,
                               const ModulusValue& m);
// exp_consttime for two independent bases, exponents and moduli (the two
// halves of a private-key operation): computed together where the kernels
// can interleave them, else one after the other.
bool exp_consttime_pair(Limb* base_a, const Limb* exponent_a, const ModulusValue& m_a,
                        Limb* base_b, const Limb* exponent_b, const ModulusValue& m_b);
// Reads big-endian bytes into `width` limbs when they fit and are below
// `bound` (bound has `width` limbs). Leading zeros allowed; empty refused.
tev::Result<LimbVector, Unspecified> limbs_from_be_bytes_padded_less_than(
    std::span<const std::uint8_t> bytes, const Limb* bound, std::size_t width);
std::vector<std::uint8_t> limbs_to_minimal_be_bytes(std::span<const Limb> limbs);
}  // namespace internal

// An odd modulus with R^2 mod m and -m^-1 mod 2^64; immutable.
template <class M>
class Modulus {
 public:
  Modulus(Modulus&&) noexcept = default;
  Modulus& operator=(Modulus&&) noexcept = default;
  Modulus(const Modulus&) = delete;
  Modulus& operator=(const Modulus&) = delete;

  // Big-endian bytes, no leading zero byte; checks in order: empty
  // ("UnexpectedError"), first byte zero ("InvalidEncoding"), more than 1024
  // bytes ("TooLarge"), fewer than 25 bytes ("UnexpectedError"), then the
  // checks of from_boxed_limbs.
  static tev::Result<std::pair<Modulus, std::size_t>, KeyRejected> from_be_bytes_with_bit_length(
      std::span<const std::uint8_t> bytes) {
    auto v = internal::modulus_from_be_bytes(bytes);
    if (!v) return tev::Err(v.error());
    return std::pair<Modulus, std::size_t>(Modulus(std::move(v->first)), v->second);
  }
  // Checks: more than 128 limbs ("TooLarge"), fewer than 4 ("UnexpectedError"),
  // even ("InvalidComponent"), below 3 ("UnexpectedError").
  static tev::Result<std::pair<Modulus, std::size_t>, KeyRejected> from_boxed_limbs(
      BoxedLimbs<M> limbs) {
    auto v = internal::modulus_from_limbs(std::move(limbs).into_vector());
    if (!v) return tev::Err(v.error());
    return std::pair<Modulus, std::size_t>(Modulus(std::move(v->first)), v->second);
  }

  // This modulus as a plain element of l (equal widths; the caller guarantees
  // this value is below l).
  template <class L>
  Elem<L, Unencoded> to_elem(const Modulus<L>& l) const {
    assert(l.width() == width());
    return Elem<L, Unencoded>(BoxedLimbs<L>(LimbVector(v_.limbs)));
  }
  std::vector<std::uint8_t> to_be_bytes() const {
    return internal::limbs_to_minimal_be_bytes(v_.limbs);
  }
  Modulus clone() const {
    return Modulus(internal::ModulusValue{LimbVector(v_.limbs), LimbVector(v_.one_rr), v_.n0});
  }

  std::size_t width() const { return v_.limbs.size(); }
  const Limb* limbs() const { return v_.limbs.data(); }
  std::span<const Limb> limbs_span() const { return v_.limbs; }
  const Limb* one_rr_limbs() const { return v_.one_rr.data(); }
  Limb n0() const { return v_.n0; }
  const internal::ModulusValue& value() const { return v_; }
  // R^2 mod m as an element.
  Elem<M, RR> one_rr() const { return Elem<M, RR>(BoxedLimbs<M>(LimbVector(v_.one_rr))); }

 private:
  explicit Modulus(internal::ModulusValue v) : v_(std::move(v)) {}
  internal::ModulusValue v_;
};

template <class M>
tev::Result<BoxedLimbs<M>, Unspecified> BoxedLimbs<M>::from_be_bytes_padded_less_than(
    std::span<const std::uint8_t> bytes, const Modulus<M>& m) {
  auto v = internal::limbs_from_be_bytes_padded_less_than(bytes, m.limbs(), m.width());
  if (!v) return tev::Err(Unspecified{});
  return BoxedLimbs<M>(std::move(v).value());
}

// A number of minimal width (no zero top limb) with its bit length; for the
// RSA components before they are validated.
class Nonnegative {
 public:
  // Fails only on empty input; leading zero bytes are dropped.
  static tev::Result<std::pair<Nonnegative, std::size_t>, Unspecified>
  from_be_bytes_with_bit_length(std::span<const std::uint8_t> bytes);

  Nonnegative(Nonnegative&&) noexcept = default;
  Nonnegative& operator=(Nonnegative&&) noexcept = default;
  Nonnegative(const Nonnegative&) = delete;
  Nonnegative& operator=(const Nonnegative&) = delete;

  std::size_t width() const { return limbs_.size(); }
  std::span<const Limb> limbs() const { return limbs_; }
  bool is_odd() const { return !limbs_.empty() && (limbs_[0] & 1) != 0; }
  // Compares widths first (public), then the values in constant time.
  bool less_than(const Nonnegative& other) const;
  // The value is below m (constant time in the values).
  template <class M>
  bool less_than_modulus(const Modulus<M>& m) const {
    return internal_less_than(m.limbs_span());
  }
  template <class M>
  BoxedLimbs<M> to_boxed_limbs() const { return BoxedLimbs<M>(LimbVector(limbs_)); }
  // Zero-extended to the width of m; requires width() <= m.width().
  template <class M>
  Elem<M, Unencoded> to_elem_widened(const Modulus<M>& m) const {
    assert(width() <= m.width());
    LimbVector v(m.width(), 0);
    for (std::size_t i = 0; i < limbs_.size(); ++i) v[i] = limbs_[i];
    return Elem<M, Unencoded>(BoxedLimbs<M>(std::move(v)));
  }

 private:
  explicit Nonnegative(LimbVector limbs) : limbs_(std::move(limbs)) {}
  bool internal_less_than(std::span<const Limb> other) const;
  LimbVector limbs_;
};

// An odd exponent of a prime modulus's width, below that modulus.
template <class M>
class PrivateExponent {
 public:
  // Unspecified when empty, longer than 8 bytes per limb, not below p, or even.
  static tev::Result<PrivateExponent, Unspecified> from_be_bytes_padded(
      std::span<const std::uint8_t> bytes, const Modulus<M>& p) {
    auto v = BoxedLimbs<M>::from_be_bytes_padded_less_than(bytes, p);
    if (!v) return tev::Err(Unspecified{});
    if (limb::LIMBS_are_even(v->data(), v->width()) != 0) return tev::Err(Unspecified{});
    return PrivateExponent(std::move(v).value());
  }
  // p - 2 (for the inverse modulo a prime), computed without branching on p.
  static PrivateExponent for_inverse(const Modulus<M>& p) {
    const std::size_t n = p.width();
    LimbVector one(n, 0), two(n, 0), zero(n, 0), e(n, 0);
    one[0] = 1;
    limb::LIMBS_add_mod(two.data(), one.data(), one.data(), p.limbs(), n);
    limb::LIMBS_sub_mod(e.data(), zero.data(), two.data(), p.limbs(), n);
    return PrivateExponent(BoxedLimbs<M>(std::move(e)));
  }
  PrivateExponent(PrivateExponent&&) noexcept = default;
  PrivateExponent& operator=(PrivateExponent&&) noexcept = default;
  std::size_t width() const { return limbs_.width(); }
  const Limb* data() const { return limbs_.data(); }

 private:
  explicit PrivateExponent(BoxedLimbs<M> limbs) : limbs_(std::move(limbs)) {}
  BoxedLimbs<M> limbs_;
};

// a*b*R^-1 mod m, in the product encoding.
template <class M, class AE, class BE>
Elem<M, ProductEncodingT<AE, BE>> elem_mul(const Elem<M, AE>& a, Elem<M, BE> b,
                                           const Modulus<M>& m) {
  assert(a.width() == m.width() && b.width() == m.width());
  montgomery::bn_mul_mont(b.data(), a.data(), b.data(), m.limbs(), m.n0(), m.width());
  return Elem<M, ProductEncodingT<AE, BE>>(std::move(b).into_limbs());
}

template <class M, class E>
Elem<M, ProductEncodingT<E, E>> elem_squared(Elem<M, E> a, const Modulus<M>& m) {
  montgomery::bn_sqr_mont(a.data(), a.data(), m.limbs(), m.n0(), m.width());
  return Elem<M, ProductEncodingT<E, E>>(std::move(a).into_limbs());
}

// base^e in Montgomery form; 1 <= e <= PUBLIC_EXPONENT_MAX_VALUE (public e).
template <class M>
Elem<M, R> elem_exp_vartime_(Elem<M, R> base, std::uint64_t e, const Modulus<M>& m) {
  assert(e >= 1 && e <= PUBLIC_EXPONENT_MAX_VALUE);
  LimbVector r(m.width(), 0);
  internal::exp_vartime(r.data(), base.data(), e, m.value());
  return Elem<M, R>(BoxedLimbs<M>(std::move(r)));
}

// base^exponent as a plain element, in constant time.
template <class M>
tev::Result<Elem<M, Unencoded>, Unspecified> elem_exp_consttime(Elem<M, R> base,
                                                                 const PrivateExponent<M>& exponent,
                                                                 const Modulus<M>& m) {
  assert(base.width() == m.width() && exponent.width() == m.width());
  if (!internal::exp_consttime(base.data(), exponent.data(), m.value())) {
    return tev::Err(Unspecified{});
  }
  return Elem<M, Unencoded>(std::move(base).into_limbs());
}

// base_a^exponent_a mod m_a and base_b^exponent_b mod m_b as plain elements,
// in constant time, computed together where the kernels can interleave them.
template <class MA, class MB>
tev::Result<std::pair<Elem<MA, Unencoded>, Elem<MB, Unencoded>>, Unspecified> elem_exp_consttime_pair(
    Elem<MA, R> base_a, const PrivateExponent<MA>& exponent_a, const Modulus<MA>& m_a,
    Elem<MB, R> base_b, const PrivateExponent<MB>& exponent_b, const Modulus<MB>& m_b) {
  assert(base_a.width() == m_a.width() && exponent_a.width() == m_a.width());
  assert(base_b.width() == m_b.width() && exponent_b.width() == m_b.width());
  if (!internal::exp_consttime_pair(base_a.data(), exponent_a.data(), m_a.value(), base_b.data(),
                                    exponent_b.data(), m_b.value())) {
    return tev::Err(Unspecified{});
  }
  return std::pair<Elem<MA, Unencoded>, Elem<MB, Unencoded>>(
      Elem<MA, Unencoded>(std::move(base_a).into_limbs()), Elem<MB, Unencoded>(std::move(base_b).into_limbs()));
}

// base^exponent as a plain element, in constant time, for an exponent of a
// caller-fixed limb count: zero, even, or wider than m are all fine, and every
// one of its 64 * exponent.size() bits is processed whatever its value.
template <class M>
tev::Result<Elem<M, Unencoded>, Unspecified> elem_exp_consttime_fixed_width(
    Elem<M, R> base, std::span<const Limb> exponent, const Modulus<M>& m) {
  assert(base.width() == m.width() && !exponent.empty());
  if (!internal::exp_consttime_fixed_width(base.data(), exponent.data(), exponent.size(), m.value())) {
    return tev::Err(Unspecified{});
  }
  return Elem<M, Unencoded>(std::move(base).into_limbs());
}

// The inverse of a (Montgomery form) modulo the prime m, as a plain element:
// a^(m-2). The inverse of 0 is 0.
template <class M>
tev::Result<Elem<M, Unencoded>, Unspecified> elem_inverse_consttime(Elem<M, R> a,
                                                                     const Modulus<M>& m) {
  return elem_exp_consttime(std::move(a), PrivateExponent<M>::for_inverse(m), m);
}

// Success when a (Montgomery form) times b (plain) is 1 mod m.
template <class M>
tev::Result<void, Unspecified> verify_inverses_consttime(const Elem<M, R>& a,
                                                         Elem<M, Unencoded> b,
                                                         const Modulus<M>& m) {
  Elem<M, Unencoded> product = elem_mul(a, std::move(b), m);
  if (limb::LIMBS_equal_limb(product.data(), 1, product.width()) == 0) {
    return tev::Err(Unspecified{});
  }
  return {};
}

// a mod m for a < 2m; a's width equals m's.
template <class M, class L>
Elem<M, Unencoded> elem_reduced_once(const Elem<L, Unencoded>& a, const Modulus<M>& m) {
  assert(a.width() == m.width());
  LimbVector v(a.limbs().begin(), a.limbs().end());
  limb::LIMBS_reduce_once(v.data(), m.limbs(), m.width());
  return Elem<M, Unencoded>(BoxedLimbs<M>(std::move(v)));
}

// a*R^-1 mod m for a value a of twice m's width with a < m*R.
template <class M, class L>
Elem<M, RInverse> elem_reduced(const Elem<L, Unencoded>& a, const Modulus<M>& m) {
  LimbVector tmp(a.limbs().begin(), a.limbs().end());
  LimbVector r(m.width(), 0);
  const int ok = montgomery::bn_from_montgomery_in_place(r.data(), r.size(), tmp.data(),
                                                         tmp.size(), m.limbs(), m.width(), m.n0());
  assert(ok == 1);
  (void)ok;
  return Elem<M, RInverse>(BoxedLimbs<M>(std::move(r)));
}

// The same value zero-extended to the (not smaller) width of l.
template <class L, class S>
Elem<L, Unencoded> elem_widen(const Elem<S, Unencoded>& a, const Modulus<L>& l) {
  assert(a.width() <= l.width());
  LimbVector v(l.width(), 0);
  for (std::size_t i = 0; i < a.width(); ++i) v[i] = a.data()[i];
  return Elem<L, Unencoded>(BoxedLimbs<L>(std::move(v)));
}

template <class M, class E>
Elem<M, E> elem_add(Elem<M, E> a, const Elem<M, E>& b, const Modulus<M>& m) {
  limb::LIMBS_add_mod(a.data(), a.data(), b.data(), m.limbs(), m.width());
  return a;
}

template <class M, class E>
Elem<M, E> elem_sub(Elem<M, E> a, const Elem<M, E>& b, const Modulus<M>& m) {
  limb::LIMBS_sub_mod(a.data(), a.data(), b.data(), m.limbs(), m.width());
  return a;
}

// Plain value 1 of m's width.
template <class M>
Elem<M, Unencoded> elem_one(const Modulus<M>& m) {
  LimbVector v(m.width(), 0);
  v[0] = 1;
  return Elem<M, Unencoded>(BoxedLimbs<M>(std::move(v)));
}

// Into Montgomery form (times R^2) and out of it (times plain 1).
template <class M>
Elem<M, R> elem_to_montgomery(Elem<M, Unencoded> a, const Modulus<M>& m) {
  return elem_mul(m.one_rr(), std::move(a), m);
}
template <class M>
Elem<M, Unencoded> elem_from_montgomery(Elem<M, R> a, const Modulus<M>& m) {
  return elem_mul(a, elem_one(m), m);
}

}  // namespace tev_primitives::arithmetic::bigint

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_BIGNUM_H_
