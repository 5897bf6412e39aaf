/*
 * Checks the SHA-1, SHA-256 and SHA-512 code from four sides: published vectors, OpenSSL's answers
 * for many lengths, the choice of block function, and the padding blocks that finishing produces.
 * The parameterised test copies an algorithm record with one block function put in, so each
 * variant runs whatever the dispatcher would pick. The finishing tests use the same copying step
 * to put in a recorder, which logs each block and passes it on to the real function. That recorder
 * keeps its state in statics, which finish_blocks must set before any data is hashed.
 */
#include "crypto/tev-primitives/digest.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/tev-primitives/cpu_features.h"
#include "crypto/tev-primitives/der_testing.h"

namespace tev_primitives::digest {
namespace {

using der_testing::to_hex;

// Returns a view, not a copy, so the characters must outlive the use of the span.
std::span<const std::uint8_t> as_bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string hex_digest(const Algorithm& alg, std::string_view msg) { return to_hex(digest(alg, as_bytes(msg)).as_bytes()); }

// 56 bytes (448 bits): with the 0x80 byte and an 8-byte length this makes 65, so SHA-1 and SHA-256
// need a second block.
const std::string_view k448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
// 112 bytes (896 bits), the same edge for SHA-512: 112 + 1 + 16 = 129, one more than its 128-byte
// block.
const std::string_view k896 =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu";

// The examples of FIPS 180-4 (NIST's published example values).
TEST(DigestTest, FipsExamples) {
  // The cases hold views into this string, so it has to stay alive through the loop. A million
  // bytes are exactly 15625 blocks of 64, but 7812 blocks of 128 with 64 bytes left over.
  const std::string million_a(1000000, 'a');
  const struct {
    const Algorithm* alg;
    std::string_view msg;
    const char* expected;
  } cases[] = {
      {&SHA1_FOR_LEGACY_USE_ONLY, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {&SHA1_FOR_LEGACY_USE_ONLY, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {&SHA1_FOR_LEGACY_USE_ONLY, k448, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {&SHA1_FOR_LEGACY_USE_ONLY, million_a, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {&SHA256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {&SHA256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {&SHA256, k448, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {&SHA256, million_a, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {&SHA512, "",
       "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a5"
       "38327af927da3e"},
      {&SHA512, "abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a"
       "9ac94fa54ca49f"},
      {&SHA512, k896,
       "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd2654"
       "5e96e55b874be909"},
      {&SHA512, million_a,
       "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c31beb009c5c2c49aa2e"
       "4eadb217ad8cc09b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex_digest(*c.alg, c.msg), c.expected) << "length " << c.msg.size();
  }
}

// An Algorithm record like `base` whose block function is forced to one variant.
Algorithm with_block_function(const Algorithm& base, BlockFunction f) {
  Algorithm a = base;
  a.block_data_order = f;
  return a;
}

// Picks the OpenSSL counterpart by output length alone. Lengths other than 20 and 32 fall through
// to SHA-512, so another algorithm needs its own branch here.
const EVP_MD* openssl_md(const Algorithm& alg) {
  if (alg.output_len == 20) return EVP_sha1();
  if (alg.output_len == 32) return EVP_sha256();
  return EVP_sha512();
}

std::vector<std::uint8_t> openssl_digest(const Algorithm& alg, std::span<const std::uint8_t> data) {
  // Sized for the largest digest first, then cut to the length OpenSSL reports.
  std::vector<std::uint8_t> out(EVP_MAX_MD_SIZE);
  unsigned int len = 0;
  EXPECT_EQ(EVP_Digest(data.data(), data.size(), out.data(), &len, openssl_md(alg), nullptr), 1);
  out.resize(len);
  return out;
}

// `available` is a function pointer, so the processor is queried when the test runs and not when
// the list of cases is built.
struct VariantCase {
  const char* name;
  const Algorithm* base;
  BlockFunction block;
  bool (*available)();
};

bool always() { return true; }
bool ssse3() {
  // The probes call init_once before reading a flag, so no test depends on another having run
  // first.
  cpu::init_once();
  return cpu::has_ssse3();
}
bool sha_ni() {
  cpu::init_once();
  return cpu::has_sha_ni();
}
bool avx() {
  cpu::init_once();
  return cpu::has_avx() && cpu::has_ssse3();
}

class DigestVariantTest : public ::testing::TestWithParam<VariantCase> {};

// Every length from 0 to 1100, fed in random pieces (empty ones included),
// against OpenSSL, with the block function of this variant forced.
TEST_P(DigestVariantTest, MatchesOpenSslForAllLengthsInRandomSplits) {
  const VariantCase& v = GetParam();
  // Skips before any hashing, since a block function using instructions the processor lacks would
  // crash the whole test program.
  if (!v.available()) GTEST_SKIP() << "processor lacks " << v.name;
  const Algorithm alg = with_block_function(*v.base, v.block);
  // The fixed seed gives the same message and the same splits on every run, so a failing length
  // can be reproduced.
  std::mt19937 rng(1234);
  std::vector<std::uint8_t> msg(1100);
  for (auto& b : msg) b = static_cast<std::uint8_t>(rng());
  for (std::size_t len = 0; len <= msg.size(); ++len) {
    const std::span<const std::uint8_t> m(msg.data(), len);
    Context ctx(alg);
    std::size_t pos = 0;
    while (pos < len) {
      // Pieces are 0 to 199 bytes. A zero leaves `pos` where it is and the loop draws again; a
      // long piece can span several blocks, such as 199 bytes over three blocks of 64.
      const std::size_t piece = std::min<std::size_t>(len - pos, rng() % 200);
      ctx.update(m.subspan(pos, piece));
      pos += piece;
      // A full block must be processed at once and never wait in the buffer.
      ASSERT_LT(ctx.num_pending(), alg.block_len);
    }
    // An empty update just before finishing must change nothing; for length 0 it is the only
    // update made.
    ctx.update({});
    ASSERT_EQ(to_hex(ctx.finish().as_bytes()), to_hex(openssl_digest(alg, m))) << v.name << " length " << len;
  }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Variants, DigestVariantTest,
    ::testing::Values(
        VariantCase{"sha1", &SHA1_FOR_LEGACY_USE_ONLY, internal::sha1_block_data_order, always},
        VariantCase{"sha256_dispatch", &SHA256, internal::sha256_block_data_order, always},
        VariantCase{"sha256_nohw", &SHA256, internal::sha256_block_data_order_nohw, always},
        VariantCase{"sha256_ssse3", &SHA256, internal::sha256_block_data_order_ssse3, ssse3},
        VariantCase{"sha256_avx", &SHA256, internal::sha256_block_data_order_avx, avx},
        VariantCase{"sha256_shaext", &SHA256, internal::sha256_block_data_order_shaext, sha_ni},
        VariantCase{"sha512_dispatch", &SHA512, internal::sha512_block_data_order, always},
        VariantCase{"sha512_nohw", &SHA512, internal::sha512_block_data_order_nohw, always},
        VariantCase{"sha512_avx", &SHA512, internal::sha512_block_data_order_avx, avx}),
    [](const ::testing::TestParamInfo<VariantCase>& info) { return std::string(info.param.name); });

TEST(DigestTest, VariantChoiceFollowsTheProcessorFacts) {
  using internal::Variant;
  // Clearing either of the first two facts moves SHA-256 to SSSE3 but SHA-512 straight to the
  // portable code. Clearing the third sends both to the portable code even with the other two set.
  const struct {
    internal::ProcessorFacts facts;
    Variant sha256;
    Variant sha512;
  } cases[] = {
      {{true, true, true}, Variant::kAvx, Variant::kAvx},
      {{false, true, true}, Variant::kSsse3, Variant::kNoHw},  // other maker with AVX
      {{true, false, true}, Variant::kSsse3, Variant::kNoHw},
      {{true, true, false}, Variant::kNoHw, Variant::kNoHw},
      {{false, false, false}, Variant::kNoHw, Variant::kNoHw},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(internal::choose_sha256_variant(c.facts), c.sha256);
    EXPECT_EQ(internal::choose_sha512_variant(c.facts), c.sha512);
  }
}

// Records the blocks the block function sees.
struct BlockLog {
  // Static because a BlockFunction is a plain pointer and cannot carry an object with it.
  static inline std::vector<std::vector<std::uint8_t>> blocks;
  static inline BlockFunction real = nullptr;
  static inline std::size_t block_len = 0;
  static void record(ChainingState* state, const std::uint8_t* data, std::size_t n) {
    // Copies the bytes, so the log does not depend on the caller's buffer afterwards.
    for (std::size_t i = 0; i < n; ++i) blocks.emplace_back(data + i * block_len, data + (i + 1) * block_len);
    // Forwarding keeps the chaining state correct, so hashing goes on as usual.
    real(state, data, n);
  }
};

class DigestFinishTest : public ::testing::Test {
 protected:
  // The blocks that finishing a message of `len` bytes runs.
  std::vector<std::vector<std::uint8_t>> finish_blocks(const Algorithm& base, std::size_t len) {
    BlockLog::real = base.block_data_order;
    BlockLog::block_len = base.block_len;
    const Algorithm alg = with_block_function(base, BlockLog::record);
    const std::vector<std::uint8_t> msg(len, 0x61);
    Context ctx(alg);
    ctx.update(msg);
    // Drops the blocks run by update, so that only those run by finish remain in the log.
    BlockLog::blocks.clear();
    const Digest d = ctx.finish();
    (void)d;
    return BlockLog::blocks;
  }
};

TEST_F(DigestFinishTest, PaddingNeedsASecondBlockOnlyPastTheBoundary) {
  // One block suffices while tail + 1 + length field fits: 55 + 1 + 8 = 64 and 111 + 1 + 16 = 128.
  // One byte more spills over. 119 and 239 are the same edges after one whole block.
  const struct {
    const Algorithm* alg;
    std::size_t len;
    std::size_t blocks;
  } cases[] = {
      {&SHA1_FOR_LEGACY_USE_ONLY, 55, 1}, {&SHA1_FOR_LEGACY_USE_ONLY, 56, 2}, {&SHA256, 55, 1},
      {&SHA256, 56, 2},  {&SHA256, 119, 1}, {&SHA256, 120, 2},  {&SHA512, 111, 1},
      {&SHA512, 112, 2}, {&SHA512, 239, 1}, {&SHA512, 240, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(finish_blocks(*c.alg, c.len).size(), c.blocks) << "block " << c.alg->block_len << " len " << c.len;
    const std::vector<std::uint8_t> msg(c.len, 0x61);
    // Also compares the digest, since the right number of blocks could still hold wrong padding.
    EXPECT_EQ(to_hex(digest(*c.alg, msg).as_bytes()), to_hex(openssl_digest(*c.alg, msg)));
  }
}

TEST_F(DigestFinishTest, WholeBlockMessageLeavesNothingPendingAndFinishStartsWith0x80) {
  for (const Algorithm* alg : {&SHA1_FOR_LEGACY_USE_ONLY, &SHA256, &SHA512}) {
    const std::vector<std::uint8_t> msg(2 * alg->block_len, 0x61);
    Context ctx(*alg);
    ctx.update(std::span(msg).first(alg->block_len - 3));
    ctx.update(std::span(msg).subspan(alg->block_len - 3, 3));  // exactly fills the pending block
    EXPECT_EQ(ctx.num_pending(), 0u);
    const auto blocks = finish_blocks(*alg, 2 * alg->block_len);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0][0], 0x80);
    // The length field: 2 blocks in bits, big-endian in the last 8 bytes.
    const std::uint64_t bits = 2 * alg->block_len * 8;
    // For 64-byte blocks `bits` is 1024 = 0x0400, so byte 62 is 4 and byte 63 is 0.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(blocks[0][alg->block_len - 1 - i], static_cast<std::uint8_t>(bits >> (8 * i)));
  }
}

}  // namespace
}  // namespace tev_primitives::digest
