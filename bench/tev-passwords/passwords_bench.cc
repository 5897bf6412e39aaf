// Password generation and exact entropy. Each run generates 10,000 random
// passwords of 100 characters (digits and symbols required) and 10,000
// memorable passwords of 15 words, and counts the entropy of a recipe with 8
// required sets at length 100. The references in the same run draw the same
// amount with OpenSSL's RAND_bytes and no checks at all, and count the same
// passwords with OpenSSL's BIGNUM.
#include <benchmark/benchmark.h>
#include <openssl/bn.h>
#include <openssl/rand.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/tev-passwords/api.h"
#include "foundation/tev-passwords/char_recipe.h"
#include "foundation/tev-passwords/word_lists.h"

namespace {

using tev_passwords::api::GeneratePasswordRequest;
using tev_passwords::api::GeneratorKind;

// Passwords made in one iteration; per_password() multiplies by it to get back to the time of one.
constexpr int kPasswords = 10000;

// Has to run after the loop, when iterations() holds the finished count. Five iterations are
// 50,000 passwords; if they took one second, the inverted rate is 20 microseconds per password.
void per_password(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPasswords));
  state.counters["time_per_password"] = benchmark::Counter(static_cast<double>(state.iterations() * kPasswords),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Generates kPasswords passwords per iteration through the request API.
void generate_all(benchmark::State& state, const GeneratePasswordRequest& request) {
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (int i = 0; i < kPasswords; ++i) {
      auto r = tev_passwords::api::to_password(request);
      // Adding up the sizes makes every password count towards a result that is kept. A request
      // that fails adds 0.
      bytes += r ? r->password.size() : 0;
    }
    benchmark::DoNotOptimize(bytes);
  }
  per_password(state);
}

// A uniform index below n from RAND_bytes (masked rejection, as the generator draws).
std::uint32_t openssl_index(std::uint32_t n) {
  // Sets every bit below the highest one of n - 1, giving the smallest mask of ones that covers
  // it. For n = 61, 60 is 111100 in binary, and the shifts by 1 and 2 fill it to 111111, which is
  // 63. The shifts 1, 2, 4, 8 and 16 are enough for 32 bits. n must be at least 1: with 0 no draw
  // would be accepted and the loop would not end.
  std::uint32_t mask = n - 1;
  for (int s = 1; s < 32; s <<= 1) mask |= mask >> s;
  for (;;) {
    std::uint32_t v = 0;
    RAND_bytes(reinterpret_cast<unsigned char*>(&v), sizeof v);
    v &= mask;
    // Values from n up to the mask are drawn again rather than reduced modulo n, which would
    // favour the low indexes. For n = 61 that rejects 3 of 64 values.
    if (v < n) return v;
  }
}

void BM_Random100(benchmark::State& state) {
  GeneratePasswordRequest request;
  request.kind = GeneratorKind::Random;
  request.length = 100;
  request.include_digits = true;
  request.include_symbols = true;
  generate_all(state, request);
}
BENCHMARK(BM_Random100)->Unit(benchmark::kMillisecond);

void BM_Random100_OpenSslReference(benchmark::State& state) {
  // 61 characters, so an index needs 6 random bits, though openssl_index() fetches four bytes for
  // each draw.
  const std::string alphabet = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRTUVWXYZ2346789!@.-_*";
  for (auto _ : state) {
    std::size_t sum = 0;
    for (int i = 0; i < kPasswords; ++i) {
      std::string pw;
      pw.reserve(100);
      for (int c = 0; c < 100; ++c) pw.push_back(alphabet[openssl_index(static_cast<std::uint32_t>(alphabet.size()))]);
      sum += static_cast<unsigned char>(pw[0]);
    }
    benchmark::DoNotOptimize(sum);
  }
  per_password(state);
}
BENCHMARK(BM_Random100_OpenSslReference)->Unit(benchmark::kMillisecond);

void BM_Memorable15(benchmark::State& state) {
  GeneratePasswordRequest request;
  request.kind = GeneratorKind::Memorable;
  // Counts words for this kind; for Random in BM_Random100 it counts characters.
  request.length = 15;
  request.separator_code = tev_passwords::api::kSeparatorHyphen;
  request.capitalize = true;
  generate_all(state, request);
}
BENCHMARK(BM_Memorable15)->Unit(benchmark::kMillisecond);

void BM_Memorable15_OpenSslReference(benchmark::State& state) {
  const auto& words = tev_passwords::built_in_word_list(tev_passwords::BuiltInList::English).value().words;
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (int i = 0; i < kPasswords; ++i) {
      std::string pw;
      for (int w = 0; w < 15; ++w) {
        // Fourteen hyphens between fifteen words, matching the separator of BM_Memorable15. The
        // words are appended as they stand in the list, without capitals.
        if (w > 0) pw.push_back('-');
        pw += words[openssl_index(static_cast<std::uint32_t>(words.size()))];
      }
      bytes += pw.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  per_password(state);
}
BENCHMARK(BM_Memorable15_OpenSslReference)->Unit(benchmark::kMillisecond);

// Eight disjoint required sets of different sizes over printable ASCII.
std::vector<std::string> eight_sets() {
  // Sizes 1 to 8, together 36 characters. No character is in two sets, which the reference relies
  // on when it adds up their sizes.
  return {"A", "BC", "DEF", "GHIJ", "KLMNO", "PQRSTU", "VWXYZab", "cdefghij"};
}

void BM_Entropy8Sets100(benchmark::State& state) {
  auto builder = tev_passwords::CharRecipeBuilder::create(100).value();
  // 26 more characters, none of them in a required set, so the recipe draws from 62. Building it
  // stays outside the loop; only entropy() is timed.
  builder.allow(std::string_view("klmnopqrstuvwxyz0123456789"));
  for (const auto& set : eight_sets()) builder.require(std::string_view(set));
  const tev_passwords::BuiltCharRecipe recipe = builder.build();
  for (auto _ : state) benchmark::DoNotOptimize(recipe.entropy().value());
}
BENCHMARK(BM_Entropy8Sets100)->Unit(benchmark::kMicrosecond);

// Counts the passwords with at least one character from every set by inclusion and exclusion: for
// each choice of sets to avoid, the passwords that avoid them are added if the number of sets is
// even and subtracted if it is odd.
void BM_Entropy8Sets100_OpenSslReference(benchmark::State& state) {
  const auto sets = eight_sets();
  const unsigned long total = 26 + 36;  // the allowed and required characters
  BN_CTX* ctx = BN_CTX_new();
  for (auto _ : state) {
    BIGNUM* sum = BN_new();
    BIGNUM* term = BN_new();
    BIGNUM* base = BN_new();
    BIGNUM* exponent = BN_new();
    BN_set_word(exponent, 100);
    // Each s from 0 to 255 is one choice, where bit j means that set j is avoided. For s = 5 these
    // are "A" and "DEF": 4 characters avoided, base 58, two sets, so 58^100 is added. s = 0 gives
    // all 62^100 passwords, and s = 1 subtracts 61^100.
    for (unsigned s = 0; s < 256; ++s) {
      unsigned long avoided = 0;
      for (unsigned j = 0; j < 8; ++j)
        if (s & (1u << j)) avoided += sets[j].size();
      BN_set_word(base, total - avoided);
      BN_exp(term, base, exponent, ctx);
      if (__builtin_popcount(s) % 2 == 0)
        BN_add(sum, sum, term);
      else
        BN_sub(sum, sum, term);
    }
    char* text = BN_bn2dec(sum);
    // The sum is below 62^100, about 10^179, which still fits a double; a much longer length would
    // turn into infinity here.
    benchmark::DoNotOptimize(static_cast<float>(std::log2(std::strtod(text, nullptr))));
    // BN_bn2dec allocates the text with OpenSSL's allocator, so it goes back through OPENSSL_free
    // and not free().
    OPENSSL_free(text);
    BN_free(sum);
    BN_free(term);
    BN_free(base);
    BN_free(exponent);
  }
  BN_CTX_free(ctx);
}
BENCHMARK(BM_Entropy8Sets100_OpenSslReference)->Unit(benchmark::kMicrosecond);

}  // namespace
