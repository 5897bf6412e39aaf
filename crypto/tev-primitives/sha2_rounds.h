// The rounds shared by the SHA-256 and SHA-512 block functions (FIPS 180-4
// sections 6.2.2 and 6.4.2): the same algorithm over 32-bit or 64-bit words.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_SHA2_ROUNDS_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_SHA2_ROUNDS_H_

#include <cstddef>
#include <cstdint>

#include "crypto/tev-primitives/sha_internal.h"

namespace tev_primitives::digest::sha_internal {

// The set of word-size choices that the templates below take as S. Its members are static, so the
// rounds reach them as S::name and no object is ever made.
struct Sha256Words {
  using Word = std::uint32_t;
  static constexpr int kRounds = 64;
  static constexpr std::size_t kBlockLen = 64;
  static const Word* k() { return K256; }
  static Word load(const std::uint8_t* p) { return load_be32(p); }
  static Word big_sigma0(Word x) { return rotr32(x, 2) ^ rotr32(x, 13) ^ rotr32(x, 22); }
  static Word big_sigma1(Word x) { return rotr32(x, 6) ^ rotr32(x, 11) ^ rotr32(x, 25); }
  static Word small_sigma0(Word x) { return rotr32(x, 7) ^ rotr32(x, 18) ^ (x >> 3); }
  static Word small_sigma1(Word x) { return rotr32(x, 17) ^ rotr32(x, 19) ^ (x >> 10); }
};

struct Sha512Words {
  using Word = std::uint64_t;
  static constexpr int kRounds = 80;
  static constexpr std::size_t kBlockLen = 128;
  static const Word* k() { return K512; }
  static Word load(const std::uint8_t* p) { return load_be64(p); }
  static Word big_sigma0(Word x) { return rotr64(x, 28) ^ rotr64(x, 34) ^ rotr64(x, 39); }
  static Word big_sigma1(Word x) { return rotr64(x, 14) ^ rotr64(x, 18) ^ rotr64(x, 41); }
  static Word small_sigma0(Word x) { return rotr64(x, 1) ^ rotr64(x, 8) ^ (x >> 7); }
  static Word small_sigma1(Word x) { return rotr64(x, 19) ^ rotr64(x, 61) ^ (x >> 6); }
};

// The eight working variables a..h.
template <class S>
struct WorkingVars {
  using Word = typename S::Word;
  // Declared in the order the constructor reads s[0] to s[7]; add_to writes them back in the same
  // order.
  Word a, b, c, d, e, f, g, h;

  explicit WorkingVars(const Word* s) : a(s[0]), b(s[1]), c(s[2]), d(s[3]), e(s[4]), f(s[5]), g(s[6]), h(s[7]) {}
  // Adds the variables onto the chaining value they were loaded from, so s must not change between
  // construction and this call. The sums wrap modulo the word size, as the algorithm requires.
  void add_to(Word* s) const {
    s[0] += a;
    s[1] += b;
    s[2] += c;
    s[3] += d;
    s[4] += e;
    s[5] += f;
    s[6] += g;
    s[7] += h;
  }
};

// One round; the caller rotates the roles of the variables from round to round.
template <class S>
[[gnu::always_inline]] inline void sha2_round(typename S::Word a, typename S::Word b, typename S::Word c,
                                              typename S::Word& d, typename S::Word e, typename S::Word f,
                                              typename S::Word g, typename S::Word& h, typename S::Word wk) {
  // Both sums are taken before anything is written, because h is an input here and is overwritten
  // below. Only d and h change in a round.
  const typename S::Word t1 = h + S::big_sigma1(e) + ((e & f) ^ (~e & g)) + wk;
  const typename S::Word t2 = S::big_sigma0(a) + ((a & b) ^ (a & c) ^ (b & c));
  d += t1;
  h = t1 + t2;
}

// Rounds i .. i+7; wk(t) gives message word t plus constant t.
template <class S, class WK>
[[gnu::always_inline]] inline void sha2_eight_rounds(WorkingVars<S>& v, int i, WK&& wk) {
  // Rather than moving eight values per round, each call passes them shifted by one place. The
  // first call writes v.d and v.h, the second v.c and v.g. After eight calls every variable is
  // back in its own role, so the next group can start from v.a again. The calls must stay in this
  // order, since wk may update the schedule as it is asked for each t.
  sha2_round<S>(v.a, v.b, v.c, v.d, v.e, v.f, v.g, v.h, wk(i + 0));
  sha2_round<S>(v.h, v.a, v.b, v.c, v.d, v.e, v.f, v.g, wk(i + 1));
  sha2_round<S>(v.g, v.h, v.a, v.b, v.c, v.d, v.e, v.f, wk(i + 2));
  sha2_round<S>(v.f, v.g, v.h, v.a, v.b, v.c, v.d, v.e, wk(i + 3));
  sha2_round<S>(v.e, v.f, v.g, v.h, v.a, v.b, v.c, v.d, wk(i + 4));
  sha2_round<S>(v.d, v.e, v.f, v.g, v.h, v.a, v.b, v.c, wk(i + 5));
  sha2_round<S>(v.c, v.d, v.e, v.f, v.g, v.h, v.a, v.b, wk(i + 6));
  sha2_round<S>(v.b, v.c, v.d, v.e, v.f, v.g, v.h, v.a, wk(i + 7));
}

// The plain block function: the schedule is extended in a 16-word ring as the
// rounds go.
template <class S>
void sha2_block_data_order_nohw(typename S::Word* state, const std::uint8_t* data, std::size_t num_blocks) {
  using Word = typename S::Word;
  const Word* k = S::k();
  for (; num_blocks > 0; --num_blocks, data += S::kBlockLen) {
    Word w[16];
    for (int t = 0; t < 16; ++t) w[t] = S::load(data + sizeof(Word) * t);
    WorkingVars<S> v(state);
    auto first = [&](int t) { return w[t] + k[t]; };
    auto next = [&](int t) {
      // Slot t & 15 still holds W[t-16], so adding the other three terms in place completes W[t].
      // For t = 16, w[0] gains small_sigma1(w[14]), w[9] and small_sigma0(w[1]). This works only
      // if t rises by one per call.
      Word& x = w[t & 15];
      x += S::small_sigma1(w[(t - 2) & 15]) + w[(t - 7) & 15] + S::small_sigma0(w[(t - 15) & 15]);
      return x + k[t];
    };
    sha2_eight_rounds<S>(v, 0, first);
    sha2_eight_rounds<S>(v, 8, first);
    // The remaining rounds divide evenly into eights: 48 for SHA-256 (six passes) and 64 for
    // SHA-512 (eight passes).
    for (int i = 16; i < S::kRounds; i += 8) sha2_eight_rounds<S>(v, i, next);
    v.add_to(state);
  }
}

}  // namespace tev_primitives::digest::sha_internal

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_SHA2_ROUNDS_H_
