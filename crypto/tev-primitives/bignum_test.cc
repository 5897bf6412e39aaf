/*
 * Checks the big-number code against OpenSSL's BIGNUM as an independent reference, then the
 * processor-feature words it relies on. The usual path is to draw a random odd modulus as a
 * BIGNUM, serialise it, parse it into a Modulus, run the operation on limb arrays and compare the
 * result limb by limb with the BIGNUM answer padded to the same width. Montgomery values depend on
 * that width through R = 2^(64n), so the reference and the tested code must agree on n. Parsing
 * tests use tables that also fix which check reports first. The race on first use of the feature
 * words needs a fresh process, so one test starts another as a child and reads the line it prints.
 */
#include "crypto/tev-primitives/bignum.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "crypto/tev-primitives/bignum_test_util.h"
#include "crypto/tev-primitives/cpu_features.h"
#include "crypto/tev-primitives/montgomery.h"
#include "testing/tev-testing/subprocess.h"

namespace tev_primitives::arithmetic::bigint {
namespace {

using namespace tev_primitives::testing;
using limb::Limb;
using Reason = KeyRejected::Reason;

// The default top byte has its high bit set, so the value has exactly 8 * len bits; 0x01 as the
// top byte gives 8 * len - 7. The low bit of the last byte, the least significant one, is set to
// make the number odd. A caller that wants an even value or a leading zero patches the result
// afterwards.
std::vector<std::uint8_t> odd_bytes(std::size_t len, std::uint8_t first = 0xC3) {
  std::vector<std::uint8_t> b = random_bytes(len);
  // With len == 0 there is no first byte, and len - 1 would wrap around to a huge index.
  if (len > 0) {
    b[0] = first;
    b[len - 1] |= 1;
  }
  return b;
}

// No modulus is passed in, so nothing here compares v with one: the caller must give a value below
// m and the limb count of m.
template <class M>
Elem<M, Unencoded> elem_from_bn(const BIGNUM* v, std::size_t width) {
  const std::vector<Limb> l = limbs_from_bn(v, width);
  return Elem<M, Unencoded>(BoxedLimbs<M>(LimbVector(l.begin(), l.end())));
}

// An empty result means the bytes were accepted, which lets one table column hold both the
// accepted and the refused cases.
std::optional<Reason> modulus_rejection(std::span<const std::uint8_t> bytes) {
  auto m = Modulus<N>::from_be_bytes_with_bit_length(bytes);
  if (m) return std::nullopt;
  return m.error().reason();
}

TEST(ModulusFromBytes, ChecksInOrder) {
  std::vector<std::uint8_t> leading_zero = odd_bytes(256);
  leading_zero[0] = 0;
  std::vector<std::uint8_t> even = odd_bytes(256);
  // The bytes are big-endian, so bit 0 of the number is in the last byte.
  even[255] &= 0xFE;
  std::vector<std::uint8_t> long_with_zero = odd_bytes(1025);
  long_with_zero[0] = 0;  // leading zero is checked before the length
  // The limits are seen from both sides. 24 bytes make 192 bits, or 3 limbs, and are refused,
  // while 25 bytes need a fourth limb and pass. 1024 bytes fill 128 limbs and pass, and one byte
  // more is too large. The 3-byte value is odd and well encoded, so only its size can refuse it.
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::optional<Reason> expected;
  } cases[] = {
      {"empty", {}, Reason::kUnexpectedError},
      {"leading zero", leading_zero, Reason::kInvalidEncoding},
      {"single zero byte", {0x00}, Reason::kInvalidEncoding},
      {"1025 bytes", odd_bytes(1025), Reason::kTooLarge},
      {"1025 bytes with leading zero", long_with_zero, Reason::kInvalidEncoding},
      {"1024 bytes", odd_bytes(1024), std::nullopt},
      {"25 bytes", odd_bytes(25), std::nullopt},
      {"24 bytes", odd_bytes(24), Reason::kUnexpectedError},
      {"3 bytes", {0x01, 0x00, 0x01}, Reason::kUnexpectedError},
      {"even", even, Reason::kInvalidComponent},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(modulus_rejection(c.bytes), c.expected) << c.name;
  }
}

TEST(ModulusFromBytes, ReportsBitLength) {
  // A top byte of 0x80 keeps the highest bit set, so 1024 bytes are 8192 bits and exactly 128
  // limbs.
  auto m = Modulus<N>::from_be_bytes_with_bit_length(odd_bytes(1024, 0x80));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->second, 8192u);
  EXPECT_EQ(m->first.width(), 128u);
  // A top byte of 0x01 has seven leading zero bits: 25 * 8 - 7 = 193 bits, one more than three
  // limbs hold, hence a width of 4.
  auto small = Modulus<N>::from_be_bytes_with_bit_length(odd_bytes(25, 0x01));
  ASSERT_TRUE(small);
  EXPECT_EQ(small->second, 193u);
  EXPECT_EQ(small->first.width(), 4u);
}

TEST(ModulusFromLimbs, ChecksInOrder) {
  // Builds the limbs directly, so a case can have high zero limbs, which the byte parser would
  // refuse as leading zeros.
  auto make = [](std::vector<Limb> v) { return BoxedLimbs<P>(LimbVector(v.begin(), v.end())); };
  // Limbs are least significant first, so {2, 0, 0, 1} is 2^192 + 2. The lower size limit counts
  // limbs and not bits: 3 stored in four limbs is accepted, but the far larger {3, 0, 1} is
  // refused for having three. Zero is even and gets the same reason as other even values, while 1
  // passes the parity check and fails the later lower bound.
  struct Case {
    std::string name;
    std::vector<Limb> limbs;
    std::optional<Reason> expected;
  } cases[] = {
      {"129 limbs", std::vector<Limb>(129, 3), Reason::kTooLarge},
      {"no limbs", {}, Reason::kUnexpectedError},
      {"3 limbs", {3, 0, 1}, Reason::kUnexpectedError},
      {"even", {2, 0, 0, 1}, Reason::kInvalidComponent},
      {"zero", {0, 0, 0, 0}, Reason::kInvalidComponent},
      {"one (odd, below 3)", {1, 0, 0, 0}, Reason::kUnexpectedError},
      {"three", {3, 0, 0, 0}, std::nullopt},
      {"128 limbs", std::vector<Limb>(128, 5), std::nullopt},
  };
  for (Case& c : cases) {
    auto m = Modulus<P>::from_boxed_limbs(make(c.limbs));
    std::optional<Reason> got;
    if (!m) got = m.error().reason();
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(ModulusFromLimbs, ElemIntoModulusUsesTheSameChecks) {
  // Four limbs pass the length check, so the even value 4 can only be refused for its parity.
  LimbVector v(4, 0);
  v[0] = 4;
  Elem<N, Unencoded> even((BoxedLimbs<N>(std::move(v))));
  auto m = std::move(even).into_modulus<QQ>();
  ASSERT_FALSE(m);
  EXPECT_EQ(m.error(), KeyRejected::invalid_component());
}

// R^2 mod m for moduli whose bit length is and is not a multiple of 64.
TEST(ModulusOneRR, MatchesOpenSsl) {
  BnCtx ctx(BN_CTX_new());
  // 193 bits is the shortest length that needs four limbs, and 8192 is the longest accepted.
  for (int bits : {193, 255, 256, 1023, 1024, 2047, 2048, 4095, 8192}) {
    Bn m = random_odd_modulus(bits);
    auto modulus = Modulus<N>::from_be_bytes_with_bit_length(bytes_from_bn(m.get()));
    ASSERT_TRUE(modulus) << bits;
    EXPECT_EQ(modulus->second, static_cast<std::size_t>(bits));
    const std::size_t n = modulus->first.width();
    Bn rr = new_bn();
    // R is 2^(64n) for n limbs, so R^2 is the single bit 128n. It follows the width and not the
    // bit length: a 193-bit modulus has n = 4 and uses bit 512.
    BN_set_bit(rr.get(), static_cast<int>(128 * n));
    BN_mod(rr.get(), rr.get(), m.get(), ctx.get());
    EXPECT_EQ(std::vector<Limb>(modulus->first.one_rr_limbs(), modulus->first.one_rr_limbs() + n),
              limbs_from_bn(rr.get(), n))
        << bits;
    const Limb n0 = modulus->first.n0();
    // Unsigned multiplication wraps modulo 2^64, where -1 is all ones, so this checks n0 = -m^-1
    // without computing an inverse.
    EXPECT_EQ(n0 * modulus->first.limbs()[0], ~Limb{0}) << "-m^-1 mod 2^64";
  }
}

TEST(ModulusConversions, ToBytesCloneAndToElem) {
  // 1000 bits are 125 bytes but occupy 16 limbs, or 128 bytes, so the round trip also shows that
  // to_be_bytes leaves out the three zero bytes of padding.
  Bn m = random_odd_modulus(1000);
  const std::vector<std::uint8_t> bytes = bytes_from_bn(m.get());
  auto modulus = Modulus<P>::from_be_bytes_with_bit_length(bytes);
  ASSERT_TRUE(modulus);
  EXPECT_EQ(modulus->first.to_be_bytes(), bytes);
  const Modulus<P> copy = modulus->first.clone();
  EXPECT_EQ(copy.to_be_bytes(), bytes);
  EXPECT_EQ(copy.n0(), modulus->first.n0());
  EXPECT_TRUE(std::equal(copy.one_rr_limbs(), copy.one_rr_limbs() + copy.width(),
                         modulus->first.one_rr_limbs()));
  // 1020 bits also take 16 limbs and make this modulus larger than the first, so the first modulus
  // is a reduced element of it.
  Bn larger = random_odd_modulus(1020);
  auto l = Modulus<N>::from_be_bytes_with_bit_length(bytes_from_bn(larger.get()));
  ASSERT_TRUE(l);
  const Elem<N, Unencoded> e = modulus->first.to_elem(l->first);
  EXPECT_EQ(std::vector<Limb>(e.limbs().begin(), e.limbs().end()), limbs_from_bn(m.get(), 16));
}

TEST(BoxedLimbsFromBytes, PaddedLessThan) {
  Bn m = random_odd_modulus(300);  // 5 limbs
  auto modulus = Modulus<N>::from_be_bytes_with_bit_length(bytes_from_bn(m.get()));
  ASSERT_TRUE(modulus);
  Bn m_minus_1(BN_dup(m.get()));
  // m - 1 is the largest value that must be accepted, and m itself, one above, must not be.
  BN_sub_word(m_minus_1.get(), 1);
  // m has 38 bytes and its 5 limbs hold 40, so two leading zeros are allowed here, unlike in the
  // encoding of a modulus.
  std::vector<std::uint8_t> m_minus_1_padded = bytes_from_bn_padded(m_minus_1.get(), 40);
  // The value is 1, well below m, so only the length of 41 bytes can cause the refusal.
  std::vector<std::uint8_t> too_long(41, 0);
  too_long[40] = 1;
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
    bool accepted;
  } cases[] = {
      {"m - 1", bytes_from_bn(m_minus_1.get()), true},
      {"m - 1 padded to 8 bytes per limb", m_minus_1_padded, true},
      {"zero", {0x00}, true},
      {"m", bytes_from_bn(m.get()), false},
      {"empty", {}, false},
      {"41 bytes, extra bytes zero", too_long, false},
  };
  for (const Case& c : cases) {
    auto v = BoxedLimbs<N>::from_be_bytes_padded_less_than(c.bytes, modulus->first);
    EXPECT_EQ(v.has_value(), c.accepted) << c.name;
    if (v) {
      // The width is that of the modulus, even for the single byte 0x00, so later operations can
      // work on equal limb counts.
      EXPECT_EQ(v->width(), 5u);
      Bn expected = bn_from_bytes(c.bytes);
      EXPECT_EQ(std::vector<Limb>(v->limbs().begin(), v->limbs().end()),
                limbs_from_bn(expected.get(), 5))
          << c.name;
    }
  }
}

TEST(PrivateExponentFromBytes, OddAndBelowThePrime) {
  Bn m = random_odd_modulus(512);
  auto p = Modulus<P>::from_be_bytes_with_bit_length(bytes_from_bn(m.get()));
  ASSERT_TRUE(p);
  Bn m_minus_1(BN_dup(m.get()));
  // m is odd, so m - 1 is even and is refused for parity although it is in range. m - 2 is the
  // largest exponent accepted, and m fails the range check although it is odd.
  BN_sub_word(m_minus_1.get(), 1);
  Bn m_minus_2(BN_dup(m.get()));
  BN_sub_word(m_minus_2.get(), 2);
  EXPECT_FALSE(PrivateExponent<P>::from_be_bytes_padded(bytes_from_bn(m_minus_1.get()), p->first));
  EXPECT_TRUE(PrivateExponent<P>::from_be_bytes_padded(bytes_from_bn(m_minus_2.get()), p->first));
  EXPECT_FALSE(PrivateExponent<P>::from_be_bytes_padded(bytes_from_bn(m.get()), p->first));
  EXPECT_FALSE(PrivateExponent<P>::from_be_bytes_padded(std::vector<std::uint8_t>{0x02}, p->first));
  // A leading zero byte is accepted as padding, so 0x00 0x03 is the exponent 3.
  EXPECT_TRUE(PrivateExponent<P>::from_be_bytes_padded(std::vector<std::uint8_t>{0x00, 0x03}, p->first));
  EXPECT_FALSE(PrivateExponent<P>::from_be_bytes_padded({}, p->first));
}

TEST(NonnegativeFromBytes, MinimalWidthAndBits) {
  // Empty input is refused, whereas zero bytes are a valid zero with width 0 and bit length 0.
  EXPECT_FALSE(Nonnegative::from_be_bytes_with_bit_length({}));
  // The width follows the value and not the input length. Nine bytes starting 0x00 0x01 are 2^56,
  // which has 57 bits and fits one limb; nine bytes starting 0x01 are 2^64, which has 65 bits and
  // needs two.
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::size_t width;
    std::size_t bits;
  } cases[] = {
      {{0x00}, 0, 0},
      {{0x00, 0x00, 0x00}, 0, 0},
      {{0x00, 0x01}, 1, 1},
      {{0x80, 0, 0, 0, 0, 0, 0, 0}, 1, 64},
      {{0x00, 0x01, 0, 0, 0, 0, 0, 0, 0}, 1, 57},
      {{0x01, 0, 0, 0, 0, 0, 0, 0, 0}, 2, 65},
  };
  for (const Case& c : cases) {
    auto v = Nonnegative::from_be_bytes_with_bit_length(c.bytes);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->first.width(), c.width);
    EXPECT_EQ(v->second, c.bits);
  }
}

TEST(StripLeadingZeros, Cases) {
  using V = std::vector<std::uint8_t>;
  EXPECT_EQ(strip_leading_zeros(V{}), V{});
  // Zero becomes an empty string, not a single zero byte.
  EXPECT_EQ(strip_leading_zeros(V{0, 0, 0}), V{});
  // Only the leading run is dropped, since zeros after the first non-zero byte are part of the
  // value.
  EXPECT_EQ(strip_leading_zeros(V{0, 1, 0}), (V{1, 0}));
  EXPECT_EQ(strip_leading_zeros(V{7, 0}), (V{7, 0}));
}

// The differential tests run on moduli of every width from 4 to 128 limbs
// (sampled), with bit lengths that are and are not multiples of 64.
std::vector<int> sample_bit_lengths() {
  std::vector<int> bits = {193, 256, 257, 512, 1000, 1024, 1536, 2047, 2048, 3072, 4096, 8192};
  // The fixed seed repeats the twelve drawn lengths on each run with the same standard library, so
  // a bit length printed by a failing test comes up again.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> dist(193, 8192);
  for (int i = 0; i < 12; ++i) bits.push_back(dist(rng));
  return bits;
}

// Computes Montgomery products the slow way, by an ordinary modular product and then a
// multiplication by R^-1. The width must be the one used by the code under test, because it fixes
// R. For n = 1 and m = 7, R = 2^64 is 2 mod 7 and R^-1 is 4, so mont_mul(3, 5) = 15 * 4 mod 7 = 4.
struct Oracle {
  BnCtx ctx{BN_CTX_new()};
  Bn m;
  Bn r_inv = new_bn();
  std::size_t n = 0;

  explicit Oracle(Bn modulus, std::size_t width) : m(std::move(modulus)), n(width) {
    Bn r = new_bn();
    BN_set_bit(r.get(), static_cast<int>(64 * n));
    // The inverse exists because m is odd and R is a power of two, so they share no factor.
    BN_mod_inverse(r_inv.get(), r.get(), m.get(), ctx.get());
  }
  // a*b*R^-1 mod m
  Bn mont_mul(const BIGNUM* a, const BIGNUM* b) {
    Bn t = new_bn();
    BN_mod_mul(t.get(), a, b, m.get(), ctx.get());
    BN_mod_mul(t.get(), t.get(), r_inv.get(), m.get(), ctx.get());
    return t;
  }
};

TEST(MontgomeryMultiplication, MatchesOpenSslOnRandomModuli) {
  for (int bits : sample_bit_lengths()) {
    Bn m = random_odd_modulus(bits);
    auto modulus = Modulus<N>::from_be_bytes_with_bit_length(bytes_from_bn(m.get()));
    ASSERT_TRUE(modulus);
    const Modulus<N>& mm = modulus->first;
    const std::size_t n = mm.width();
    Oracle oracle(Bn(BN_dup(m.get())), n);
    // Rounds 1 and 2 force the edges, and rounds 0 and 3 keep both operands random.
    for (int round = 0; round < 4; ++round) {
      Bn a = random_below(m.get());
      Bn b = random_below(m.get());
      if (round == 1) BN_sub(a.get(), m.get(), BN_value_one());  // m - 1
      // The product must come out as 0 and not as m, which is congruent but not reduced.
      if (round == 2) BN_zero(b.get());
      std::vector<Limb> al = limbs_from_bn(a.get(), n);
      std::vector<Limb> bl = limbs_from_bn(b.get(), n);
      std::vector<Limb> r(n);
      montgomery::bn_mul_mont(r.data(), al.data(), bl.data(), mm.limbs(), mm.n0(), n);
      EXPECT_EQ(r, limbs_from_bn(oracle.mont_mul(a.get(), b.get()).get(), n)) << bits;
      // Squaring, in place.
      std::vector<Limb> s = al;
      // Result and both operands are the same array, so a kernel that wrote its output before it
      // had finished reading would fail here.
      montgomery::bn_mul_mont(s.data(), s.data(), s.data(), mm.limbs(), mm.n0(), n);
      EXPECT_EQ(s, limbs_from_bn(oracle.mont_mul(a.get(), a.get()).get(), n)) << bits;
      // Result aliasing an operand.
      montgomery::bn_mul_mont(bl.data(), al.data(), bl.data(), mm.limbs(), mm.n0(), n);
      // The call above has overwritten b in bl. The reference is r, computed earlier into a
      // separate array from the same operands.
      EXPECT_EQ(bl, r) << bits;
    }
  }
}

TEST(ModularExponentiation, ConstTimeMatchesOpenSslOnRandomModuli) {
  BnCtx ctx(BN_CTX_new());
  for (int bits : sample_bit_lengths()) {
    Bn m = random_odd_modulus(bits);
    auto modulus = Modulus<P>::from_be_bytes_with_bit_length(bytes_from_bn(m.get()));
    ASSERT_TRUE(modulus);
    const Modulus<P>& mm = modulus->first;
    const std::size_t n = mm.width();
    Bn base = random_below(m.get());
    Bn e = random_below(m.get());
    BN_set_bit(e.get(), 0);  // private exponents are odd
    auto exponent = PrivateExponent<P>::from_be_bytes_padded(bytes_from_bn(e.get()), mm);
    ASSERT_TRUE(exponent);
    // The base goes in as base * R, and the result is compared with the plain power, so this
    // function also takes the value out of Montgomery form.
    auto r = elem_exp_consttime(elem_to_montgomery(elem_from_bn<P>(base.get(), n), mm), *exponent, mm);
    ASSERT_TRUE(r);
    Bn expected = new_bn();
    // With a null last argument OpenSSL sets up its own Montgomery context for m.
    BN_mod_exp_mont_consttime(expected.get(), base.get(), e.get(), m.get(), ctx.get(), nullptr);
    EXPECT_EQ(std::vector<Limb>(r->limbs().begin(), r->limbs().end()), limbs_from_bn(expected.get(), n))
        << bits;
  }
}

TEST(ModularExponentiation, VarTimeMatchesOpenSsl) {
  BnCtx ctx(BN_CTX_new());
  // Exponent 1 must return the base unchanged, 2 is a lone squaring, 65537 = 2^16 + 1 has just two
  // set bits, and the last entry is the upper limit itself.
  const std::uint64_t exponents[] = {1, 2, 3, 65537, 0x1234567, PUBLIC_EXPONENT_MAX_VALUE};
  for (int bits : {256, 2047, 4096}) {
    Bn m = random_odd_modulus(bits);
    auto modulus = Modulus<N>::from_be_bytes_with_bit_length(bytes_from_bn(m.get()));
    ASSERT_TRUE(modulus);
    const Modulus<N>& mm = modulus->first;
    const std::size_t n = mm.width();
    for (std::uint64_t e : exponents) {
      Bn base = random_below(m.get());
      std::vector<Limb> bl = limbs_from_bn(base.get(), n);
      Elem<N, Unencoded> b(BoxedLimbs<N>(LimbVector(bl.begin(), bl.end())));
      // Unlike elem_exp_consttime, elem_exp_vartime_ leaves its result in Montgomery form, so it
      // needs the explicit conversion back before the comparison.
      Elem<N, Unencoded> r =
          elem_from_montgomery(elem_exp_vartime_(elem_to_montgomery(std::move(b), mm), e, mm), mm);
      Bn ebn = new_bn();
      BN_set_word(ebn.get(), e);
      Bn expected = new_bn();
      BN_mod_exp(expected.get(), base.get(), ebn.get(), m.get(), ctx.get());
      EXPECT_EQ(std::vector<Limb>(r.limbs().begin(), r.limbs().end()), limbs_from_bn(expected.get(), n))
          << bits << " " << e;
    }
  }
}

// Exponents of a fixed limb count, narrower and wider than the modulus, even,
// zero and all ones: every value is raised exactly (no bit is dropped).
TEST(ModularExponentiation, FixedWidthExponentMatchesOpenSsl) {
  BnCtx ctx(BN_CTX_new());
  for (int bits : {1024, 4096}) {
    Bn m = random_odd_modulus(bits);
    auto modulus = Modulus<N>::from_be_bytes_with_bit_length(bytes_from_bn(m.get()));
    ASSERT_TRUE(modulus);
    const Modulus<N>& mm = modulus->first;
    const std::size_t n = mm.width();
    // For the 1024-bit modulus n is 16, which gives exponents of 1, 16, 21 and 35 limbs.
    for (std::size_t exponent_limbs : {std::size_t{1}, n, n + 5, 2 * n + 3}) {
      for (int shape = 0; shape < 4; ++shape) {
        Bn e = new_bn();
        if (shape == 0) BN_rand(e.get(), static_cast<int>(64 * exponent_limbs), BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
        if (shape == 1) {
          // Forcing the top bit makes the exponent use its full width, which the random shape
          // above does not guarantee.
          BN_rand(e.get(), static_cast<int>(64 * exponent_limbs), BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ANY);
          BN_clear_bit(e.get(), 0);  // even
        }
        if (shape == 2) BN_zero(e.get());
        if (shape == 3) {
          // 2^(64k) - 1 sets each bit of k limbs; for k = 1 this is bit 64 minus 1, or 64 ones.
          BN_set_bit(e.get(), static_cast<int>(64 * exponent_limbs));
          BN_sub_word(e.get(), 1);  // all ones
        }
        // Padded to the full limb count, so the zero exponent is passed as that many zero limbs
        // and not as an empty array.
        const std::vector<Limb> el = limbs_from_bn(e.get(), exponent_limbs);
        Bn base = random_below(m.get());
        auto r = elem_exp_consttime_fixed_width(elem_to_montgomery(elem_from_bn<N>(base.get(), n), mm),
                                                std::span<const Limb>(el), mm);
        ASSERT_TRUE(r);
        Bn expected = new_bn();
        ASSERT_EQ(BN_mod_exp(expected.get(), base.get(), e.get(), m.get(), ctx.get()), 1);
        EXPECT_EQ(std::vector<Limb>(r->limbs().begin(), r->limbs().end()), limbs_from_bn(expected.get(), n))
            << bits << " " << exponent_limbs << " " << shape;
      }
    }
  }
}

TEST(ModularExponentiation, ZeroExponentGivesOne) {
  Bn m = random_odd_modulus(1024);
  auto modulus = Modulus<P>::from_be_bytes_with_bit_length(bytes_from_bn(m.get()));
  ASSERT_TRUE(modulus);
  const Modulus<P>& mm = modulus->first;
  // A zero exponent cannot come from bytes (it is even); build it through the
  // kernel-level entry with an all-zero limb array.
  Bn base = random_below(m.get());
  std::vector<Limb> bl = limbs_from_bn(base.get(), mm.width());
  Elem<P, R> b = elem_to_montgomery(Elem<P, Unencoded>(BoxedLimbs<P>(LimbVector(bl.begin(), bl.end()))), mm);
  std::vector<Limb> zero(mm.width(), 0);
  // exp_consttime works in place: acc holds the base in Montgomery form on entry and the result on
  // return, so it gets a copy of b.
  std::vector<Limb> acc(b.limbs().begin(), b.limbs().end());
  ASSERT_TRUE(internal::exp_consttime(acc.data(), zero.data(), mm.value()));
  std::vector<Limb> one(mm.width(), 0);
  // The expected value is plain 1, not R mod m, since the result leaves Montgomery form here too.
  one[0] = 1;
  EXPECT_EQ(acc, one);
}

TEST(Inverse, MatchesOpenSslForPrimes) {
  BnCtx ctx(BN_CTX_new());
  for (int bits : {256, 512, 1024}) {
    Bn prime = new_bn();
    ASSERT_EQ(BN_generate_prime_ex(prime.get(), bits, 0, nullptr, nullptr, nullptr), 1);
    auto p = Modulus<P>::from_be_bytes_with_bit_length(bytes_from_bn(prime.get()));
    ASSERT_TRUE(p);
    const std::size_t n = p->first.width();
    Bn a = random_below(prime.get());
    std::vector<Limb> al = limbs_from_bn(a.get(), n);
    Elem<P, R> a_r = elem_to_montgomery(Elem<P, Unencoded>(BoxedLimbs<P>(LimbVector(al.begin(), al.end()))), p->first);
    // The inverse function takes over its argument, and a_r is still needed for the two
    // verifications below, hence the clone.
    auto inv = elem_inverse_consttime(a_r.clone(), p->first);
    ASSERT_TRUE(inv);
    Bn expected(BN_mod_inverse(nullptr, a.get(), prime.get(), ctx.get()));
    // Must come before the next check, which moves the value out of inv. The input was a * R but
    // the result is the plain a^-1.
    EXPECT_EQ(std::vector<Limb>(inv->limbs().begin(), inv->limbs().end()), limbs_from_bn(expected.get(), n));
    // No conversion is needed to verify: the Montgomery product of a * R and a^-1 is a * R * a^-1
    // * R^-1 = 1.
    EXPECT_TRUE(verify_inverses_consttime(a_r, std::move(inv).value(), p->first));
    // A wrong inverse is refused.
    EXPECT_FALSE(verify_inverses_consttime(a_r, elem_one(p->first), p->first));
  }
}

TEST(Inverse, OfZeroIsZeroAndDoesNotVerify) {
  Bn prime = new_bn();
  ASSERT_EQ(BN_generate_prime_ex(prime.get(), 512, 0, nullptr, nullptr, nullptr), 1);
  auto p = Modulus<P>::from_be_bytes_with_bit_length(bytes_from_bn(prime.get()));
  ASSERT_TRUE(p);
  auto inv = elem_inverse_consttime(Elem<P, R>::zero(p->first), p->first);
  // Zero has no inverse, yet the call reports success and returns zero. Only the verification
  // below refuses it, so a caller must not take success here as proof that an inverse exists.
  ASSERT_TRUE(inv);
  EXPECT_NE(inv->is_zero_mask(), 0u);
  EXPECT_FALSE(verify_inverses_consttime(Elem<P, R>::zero(p->first), std::move(inv).value(), p->first));
}

TEST(MontgomeryReduction, DoubleWidthMatchesOpenSsl) {
  for (int bits : {256, 1024, 2048}) {
    Bn m = random_odd_modulus(bits);
    auto modulus = Modulus<P>::from_be_bytes_with_bit_length(bytes_from_bn(m.get()));
    ASSERT_TRUE(modulus);
    const std::size_t n = modulus->first.width();
    Oracle oracle(Bn(BN_dup(m.get())), n);
    // a < m*R: any 2n-limb value whose top limbs are below m.
    Bn hi = random_below(m.get());
    Bn lo = new_bn();
    BN_rand(lo.get(), static_cast<int>(64 * n), BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
    Bn a = new_bn();
    BN_lshift(a.get(), hi.get(), static_cast<int>(64 * n));
    BN_add(a.get(), a.get(), lo.get());
    std::vector<Limb> al = limbs_from_bn(a.get(), 2 * n);
    std::vector<Limb> r(n);
    ASSERT_EQ(montgomery::bn_from_montgomery_in_place(r.data(), n, al.data(), 2 * n,
                                                      modulus->first.limbs(), n, modulus->first.n0()),
              1);
    Bn expected = new_bn();
    BN_mod(expected.get(), a.get(), m.get(), oracle.ctx.get());
    // Multiplying by 1 leaves just the factor R^-1, which is what a reduction applies. The value
    // is reduced modulo m first so that both operands are below m.
    expected = oracle.mont_mul(expected.get(), BN_value_one());
    EXPECT_EQ(r, limbs_from_bn(expected.get(), n));
    // The input array doubles as working space: its upper half is zero afterwards, so the caller
    // loses the original value. The reference is computed from the BIGNUM a, which is untouched.
    EXPECT_EQ(std::vector<Limb>(al.begin() + static_cast<std::ptrdiff_t>(n), al.end()),
              std::vector<Limb>(n, 0));
    // Wrong limb counts do nothing.
    EXPECT_EQ(montgomery::bn_from_montgomery_in_place(r.data(), n, al.data(), 2 * n - 1,
                                                      modulus->first.limbs(), n, modulus->first.n0()),
              0);
  }
}

TEST(ElemOperations, AddSubReduceWiden) {
  BnCtx ctx(BN_CTX_new());
  // 1500 bits sit in 24 limbs, or 1536 bits, which leaves 36 spare bits at the top for the sum a +
  // m used below.
  Bn m = random_odd_modulus(1500);
  auto modulus = Modulus<N>::from_be_bytes_with_bit_length(bytes_from_bn(m.get()));
  ASSERT_TRUE(modulus);
  const Modulus<N>& mm = modulus->first;
  const std::size_t n = mm.width();
  // Makes a fresh element on each call, so no operation can see an operand changed by an earlier
  // one.
  auto elem = [&](const BIGNUM* v) {
    std::vector<Limb> l = limbs_from_bn(v, n);
    return Elem<N, Unencoded>(BoxedLimbs<N>(LimbVector(l.begin(), l.end())));
  };
  for (int round = 0; round < 8; ++round) {
    Bn a = random_below(m.get());
    Bn b = random_below(m.get());
    Bn sum = new_bn(), diff = new_bn();
    BN_mod_add(sum.get(), a.get(), b.get(), m.get(), ctx.get());
    BN_mod_sub(diff.get(), a.get(), b.get(), m.get(), ctx.get());
    Elem<N, Unencoded> s = elem_add(elem(a.get()), elem(b.get()), mm);
    Elem<N, Unencoded> d = elem_sub(elem(a.get()), elem(b.get()), mm);
    EXPECT_EQ(std::vector<Limb>(s.limbs().begin(), s.limbs().end()), limbs_from_bn(sum.get(), n));
    EXPECT_EQ(std::vector<Limb>(d.limbs().begin(), d.limbs().end()), limbs_from_bn(diff.get(), n));
    // a + m (< 2m, fits the width because m has spare top bits) reduced once.
    Bn a_plus_m = new_bn();
    BN_add(a_plus_m.get(), a.get(), m.get());
    // The element passed in is deliberately not below m. One subtraction of m is enough because a
    // + m is less than 2m.
    Elem<N, Unencoded> reduced = elem_reduced_once(elem(a_plus_m.get()), mm);
    EXPECT_EQ(std::vector<Limb>(reduced.limbs().begin(), reduced.limbs().end()), limbs_from_bn(a.get(), n));
  }
  Bn big = random_odd_modulus(3000);
  auto larger = Modulus<P>::from_be_bytes_with_bit_length(bytes_from_bn(big.get()));
  ASSERT_TRUE(larger);
  Bn a = random_below(m.get());
  // Widening keeps the value and only adds high zero limbs, from 24 to the 47 that 3000 bits need.
  Elem<P, Unencoded> w = elem_widen(elem(a.get()), larger->first);
  EXPECT_EQ(std::vector<Limb>(w.limbs().begin(), w.limbs().end()),
            limbs_from_bn(a.get(), larger->first.width()));
}

// The limb helpers, against OpenSSL, on random values and their edges.
TEST(LimbHelpers, ModularHelpersMatchOpenSsl) {
  BnCtx ctx(BN_CTX_new());
  // A 64-bit or 1024-bit modulus fills its top limb, so a sum can carry out of the array and the
  // reduction must take that carry into account. 130 bits leave most of the third limb free.
  for (int bits : {64, 130, 1024}) {
    Bn m = random_odd_modulus(bits);
    const std::size_t n = (static_cast<std::size_t>(bits) + 63) / 64;
    std::vector<Limb> ml = limbs_from_bn(m.get(), n);
    for (int round = 0; round < 16; ++round) {
      Bn a = random_below(m.get());
      Bn b = random_below(m.get());
      // m - 1 is the largest operand allowed; doubling it gives 2m - 2, which must reduce to m -
      // 2.
      if (round == 0) BN_sub(a.get(), m.get(), BN_value_one());
      // Equal operands must subtract to 0, compare as equal and not count as less.
      if (round == 1) BN_copy(b.get(), a.get());
      std::vector<Limb> al = limbs_from_bn(a.get(), n), bl = limbs_from_bn(b.get(), n), r(n);
      Bn e = new_bn();
      limb::LIMBS_add_mod(r.data(), al.data(), bl.data(), ml.data(), n);
      BN_mod_add(e.get(), a.get(), b.get(), m.get(), ctx.get());
      EXPECT_EQ(r, limbs_from_bn(e.get(), n));
      limb::LIMBS_sub_mod(r.data(), al.data(), bl.data(), ml.data(), n);
      BN_mod_sub(e.get(), a.get(), b.get(), m.get(), ctx.get());
      EXPECT_EQ(r, limbs_from_bn(e.get(), n));
      limb::LIMBS_shl_mod(r.data(), al.data(), ml.data(), n);
      BN_mod_lshift1(e.get(), a.get(), m.get(), ctx.get());
      EXPECT_EQ(r, limbs_from_bn(e.get(), n));
      // The helpers return a mask, all ones for true, so it is compared with 0 and not with 1.
      EXPECT_EQ(limb::LIMBS_less_than(al.data(), bl.data(), n) != 0, BN_cmp(a.get(), b.get()) < 0);
      EXPECT_EQ(limb::LIMBS_equal(al.data(), bl.data(), n) != 0, BN_cmp(a.get(), b.get()) == 0);
    }
  }
}

TEST(LimbHelpers, Masks) {
  const Limb all = ~Limb{0};
  const Limb a[] = {5, 0, 0};
  const Limb b[] = {5, 0, 1};
  // A number with no limbs counts as zero, so it is also even and equal to the limb 0.
  EXPECT_EQ(limb::LIMBS_are_zero(a, 0), all);
  EXPECT_EQ(limb::LIMBS_are_zero(a + 1, 2), all);
  EXPECT_EQ(limb::LIMBS_are_zero(a, 3), 0u);
  EXPECT_EQ(limb::LIMBS_equal_limb(a, 5, 3), all);
  EXPECT_EQ(limb::LIMBS_equal_limb(b, 5, 3), 0u);
  EXPECT_EQ(limb::LIMBS_equal_limb(a, 0, 0), all);
  EXPECT_EQ(limb::LIMBS_equal_limb(a, 1, 0), 0u);
  EXPECT_EQ(limb::LIMBS_are_even(a, 0), all);
  EXPECT_EQ(limb::LIMBS_are_even(a, 3), 0u);
  // a is 5 and b is 2^128 + 5, so only the top limb decides the order.
  EXPECT_EQ(limb::LIMBS_less_than(a, b, 3), all);
  EXPECT_EQ(limb::LIMBS_less_than(b, a, 3), 0u);
  EXPECT_EQ(limb::LIMBS_less_than(a, a, 3), 0u);
  EXPECT_EQ(limb::LIMBS_less_than_limb(a, 6, 3), all);
  EXPECT_EQ(limb::LIMBS_less_than_limb(a, 5, 3), 0u);
  // The low limb 5 is below 6, but the non-zero top limb makes the whole number larger.
  EXPECT_EQ(limb::LIMBS_less_than_limb(b, 6, 3), 0u);
  Limb r[] = {7, 0, 1};
  // 2^128 + 7 minus 2^128 + 5 leaves 2. The second call finds 2 already below the modulus and must
  // not change it.
  limb::LIMBS_reduce_once(r, b, 3);
  EXPECT_EQ(std::vector<Limb>(r, r + 3), (std::vector<Limb>{2, 0, 0}));
  limb::LIMBS_reduce_once(r, b, 3);
  EXPECT_EQ(std::vector<Limb>(r, r + 3), (std::vector<Limb>{2, 0, 0}));
}

TEST(LimbHelpers, WindowsShiftsAndInverse) {
  EXPECT_EQ(limb::LIMBS_window5_unsplit_window(0xF0, 4), 0x0Fu);
  // 59 is the highest index at which five bits still fit in one word, covering bits 59 to 63.
  EXPECT_EQ(limb::LIMBS_window5_unsplit_window(Limb{0x1F} << 59, 59), 0x1Fu);
  // Bits 62, 63 of lower, bits 0..2 of higher.
  EXPECT_EQ(limb::LIMBS_window5_split_window(Limb{0x3} << 62, 0x5, 62), 0x17u);
  // The window starts at bit 60, so bit 63 lands in position 3 and gives 8; the fifth bit comes
  // from bit 0 of higher.
  EXPECT_EQ(limb::LIMBS_window5_split_window(Limb{0x1} << 63, 0, 60), 0x08u);
  EXPECT_EQ(limb::LIMB_shr(0x100, 4), 0x10u);
  EXPECT_EQ(limb::LIMB_shr(0x100, 0), 0x100u);
  std::mt19937_64 rng(7);
  for (int i = 0; i < 100; ++i) {
    // Only odd numbers have an inverse modulo 2^64, so the low bit is forced.
    const Limb m0 = rng() | 1;
    EXPECT_EQ(m0 * limb::bn_neg_inv_mod_r_u64(m0), ~Limb{0});
  }
  EXPECT_EQ(limb::bn_neg_inv_mod_r_u64(1), ~Limb{0});
}

TEST(LimbHelpers, MulAddLimbAndMinimalBits) {
  Limb r[] = {~Limb{0}, ~Limb{0}};
  const Limb a[] = {~Limb{0}, ~Limb{0}};
  // (2^128 - 1) + (2^128 - 1) * (2^64 - 1) = 2^192 - 2^64: carry 2^64 - 1.
  EXPECT_EQ(limb::limbs_mul_add_limb(r, a, ~Limb{0}, 2), ~Limb{0});
  EXPECT_EQ(r[0], 0u);
  EXPECT_EQ(r[1], ~Limb{0});
  const std::vector<Limb> zero(3, 0), top = {0, 0, 1}, low = {1, 0, 0};
  EXPECT_EQ(limb::limbs_minimal_bits(zero), 0u);
  // The set bit is bit 0 of the third limb, which is bit 128 of the number, so the length is 129.
  // High zero limbs, as in low, add nothing.
  EXPECT_EQ(limb::limbs_minimal_bits(top), 129u);
  EXPECT_EQ(limb::limbs_minimal_bits(low), 1u);
  EXPECT_EQ(limb::limbs_minimal_bits({}), 0u);
}

TEST(LimbHelpers, MemcmpAndBigEndian) {
  const std::uint8_t x[] = {1, 2, 3, 4};
  const std::uint8_t y[] = {1, 2, 3, 5};
  EXPECT_EQ(limb::OPENSSL_memcmp(x, x, 4), 0);
  EXPECT_NE(limb::OPENSSL_memcmp(x, y, 4), 0);
  // The differing byte has index 3 and lies outside the first three bytes compared.
  EXPECT_EQ(limb::OPENSSL_memcmp(x, y, 3), 0);
  EXPECT_EQ(limb::OPENSSL_memcmp(x, y, 0), 0);
  const Limb limbs[] = {0x0102030405060708, 0x1112131415161718};
  std::uint8_t out[16];
  limb::big_endian_from_limbs(limbs, out);
  // The limb at index 1 is the more significant one, so its bytes are written first.
  const std::uint8_t expected[16] = {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18,
                                     0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 16), std::vector<std::uint8_t>(expected, expected + 16));
}

// The layout inside the table is not checked, only that a gather undoes the scatter with the same
// index. Each limb is tagged with its entry above bit 8 and its position below, so entry 3, limb 2
// is 0x302 and a mix-up shows where the value came from.
TEST(TableOfPowers, GatherReadsTheScatteredEntry) {
  const std::size_t n = 5;
  std::vector<Limb> table(32 * n);
  for (std::size_t i = 0; i < 32; ++i) {
    std::vector<Limb> entry(n);
    for (std::size_t j = 0; j < n; ++j) entry[j] = (i << 8) | j;
    montgomery::bn_scatter5(entry.data(), n, table.data(), i);
  }
  for (Limb i = 0; i < 32; ++i) {
    std::vector<Limb> r(n);
    montgomery::bn_gather5(r.data(), n, table.data(), i);
    for (std::size_t j = 0; j < n; ++j) EXPECT_EQ(r[j], (i << 8) | j);
  }
}

// The adjustment rules of the processor-feature word.
TEST(ProcessorFeatures, AdjustmentRules) {
  using cpu::CpuidInputs;
  constexpr std::uint32_t kOsxsave = 1u << 27, kXsave = 1u << 26, kAvx = 1u << 28, kFma = 1u << 12;
  CpuidInputs intel;
  intel.max_leaf = 7;
  intel.genuine_intel = true;
  intel.leaf1_edx = (1u << 20) | (1u << 30);
  intel.leaf1_ecx = kOsxsave | kXsave | kAvx | kFma | (1u << 11) | (1u << 9);
  intel.leaf7_ebx = (1u << 5) | (1u << 16) | (1u << 19) | (1u << 3) | (1u << 8);
  intel.leaf7_ecx = 0xABCD;
  // Bits 1 and 2 mark the SSE and YMM state as enabled by the operating system, and bits 5 to 7
  // the AVX-512 state.
  intel.xcr0 = 0xE7;
  auto w = cpu::compute_ia32cap(intel);
  // Bit 20 of the input is cleared and bit 28 is set although the input lacks it. Bit 30 is kept,
  // which the non-Intel case below shows to depend on the vendor.
  EXPECT_EQ(w[0], (1u << 28) | (1u << 30));
  // Bit 11 was set in the input and must be gone.
  EXPECT_EQ(w[1], kOsxsave | kXsave | kAvx | kFma | (1u << 9));
  EXPECT_EQ(w[2], intel.leaf7_ebx);
  EXPECT_EQ(w[3], 0xABCDu);

  CpuidInputs no_ymm = intel;
  no_ymm.xcr0 = 0x3;  // YMM state not enabled
  w = cpu::compute_ia32cap(no_ymm);
  EXPECT_EQ(w[1] & (kAvx | kFma), 0u);
  EXPECT_EQ(w[2] & ((1u << 5) | (1u << 16)), 0u);
  // Bit 19 is ADX, which works on general registers and so does not depend on the YMM state.
  EXPECT_NE(w[2] & (1u << 19), 0u);

  CpuidInputs no_zmm = intel;
  // YMM state is enabled but the AVX-512 bits are not, so bit 16 is dropped while bit 5, AVX2,
  // stays.
  no_zmm.xcr0 = 0x7;
  w = cpu::compute_ia32cap(no_zmm);
  EXPECT_EQ(w[2] & (1u << 16), 0u);
  EXPECT_NE(w[2] & (1u << 5), 0u);

  CpuidInputs knights = intel;
  // This signature costs the processor its XSAVE bit, but only together with genuine_intel: the
  // next case keeps the signature, clears the vendor flag and retains XSAVE.
  knights.leaf1_eax = 0x00050670;
  w = cpu::compute_ia32cap(knights);
  EXPECT_EQ(w[1] & kXsave, 0u);
  EXPECT_EQ(w[2] & (1u << 19), 0u) << "ADX cleared without XSAVE";

  CpuidInputs amd = intel;
  amd.genuine_intel = false;
  amd.leaf1_eax = 0x00050670;
  w = cpu::compute_ia32cap(amd);
  EXPECT_EQ(w[0] & (1u << 30), 0u);
  EXPECT_NE(w[1] & kXsave, 0u);

  CpuidInputs old = intel;
  // Leaf 7 is above the highest leaf reported, so its words must be zero even though the copied
  // input still holds values for them.
  old.max_leaf = 5;
  w = cpu::compute_ia32cap(old);
  EXPECT_EQ(w[2], 0u);
  EXPECT_EQ(w[3], 0u);
}

TEST(ProcessorFeatures, SetUpOnceMatchesTheProcessor) {
  cpu::init_once();
  const std::uint32_t first[4] = {cpu::OPENSSL_ia32cap_P[0], cpu::OPENSSL_ia32cap_P[1],
                                  cpu::OPENSSL_ia32cap_P[2], cpu::OPENSSL_ia32cap_P[3]};
  // The second call must leave the words as the first one wrote them.
  cpu::init_once();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cpu::OPENSSL_ia32cap_P[i], first[i]);
#if defined(__x86_64__)
  // Bit 28 is set whatever the processor reports, so a zero word can stand for "not yet set up".
  // The child test below relies on this.
  EXPECT_NE(first[0] & (1u << 28), 0u);
  EXPECT_EQ(first[1] & (1u << 11), 0u);
  // The compiler's own detection serves as an independent reference for the two queries.
  EXPECT_EQ(cpu::has_bmi2(), __builtin_cpu_supports("bmi2") != 0);
  EXPECT_EQ(cpu::has_avx(), __builtin_cpu_supports("avx") != 0);
#endif
}

// The first use in a process, from many threads at once: every caller
// returns only after the words are written, and all see the same words.
TEST(ProcessorFeaturesChild, ConcurrentFirstUse) {
  // Meaningful only in a new process, since once the words are written there is no first use left
  // to race for.
  TEV_CHILD_ONLY();
  // Read before a thread starts. A non-zero word would mean that set-up had already run and that
  // the race below tested nothing.
  const bool before = cpu::OPENSSL_ia32cap_P[0] != 0;
  std::vector<std::thread> threads;
  std::vector<std::uint32_t> seen(8, 0);
  for (std::size_t t = 0; t < seen.size(); ++t) {
    // Each thread writes only its own slot and the vector is never resized meanwhile, so no lock
    // is needed. The index is captured by value because the loop goes on changing it.
    threads.emplace_back([&seen, t] {
      cpu::init_once();
      seen[t] = cpu::OPENSSL_ia32cap_P[0];
    });
  }
  // The joins must come before seen is read, as they make the threads' writes visible here.
  for (auto& t : threads) t.join();
  bool all_set = true;
  for (std::uint32_t w : seen) all_set = all_set && w == cpu::OPENSSL_ia32cap_P[0] && (w & (1u << 28)) != 0;
  // The parent test compares this line word for word, so the two must change together.
  std::printf("FEATURES before=%d all_set=%d\n", before ? 1 : 0, all_set ? 1 : 0);
}

TEST(ProcessorFeatures, ConcurrentFirstUseInAFreshProcess) {
  const tev_testing::ChildResult child =
      tev_testing::run_test_in_child("ProcessorFeaturesChild.ConcurrentFirstUse", {});
  ASSERT_EQ(child.exit_code, 0) << child.output;
  // before=0 shows that the child really started with the words unset, and all_set=1 that its
  // threads saw the final word with bit 28 in place.
  EXPECT_EQ(tev_testing::lines_with_prefix(child.output, "FEATURES "),
            std::vector<std::string>{"before=0 all_set=1"});
}

}  // namespace
}  // namespace tev_primitives::arithmetic::bigint
