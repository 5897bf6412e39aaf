// Message digests: SHA-1 (legacy use only), SHA-256 and SHA-512 (FIPS 180-4).
//
// A digest is computed through a streaming Context: create it for an
// algorithm, feed it any number of byte slices, and finish it once. Whole
// blocks are hashed straight from the caller's memory; only a partial block is
// buffered. Nothing allocates. For one byte string use digest().
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_DIGEST_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_DIGEST_H_

#include <cstddef>
#include <cstdint>
#include <span>

namespace tev_primitives::digest {

inline constexpr std::size_t MAX_OUTPUT_LEN = 64;
inline constexpr std::size_t MAX_BLOCK_LEN = 128;

// The chaining state: eight 64-bit words (SHA-512) or sixteen 32-bit words of
// which SHA-1 uses the first five and SHA-256 the first eight.
union ChainingState {
  std::uint64_t u64[8];
  std::uint32_t u32[16];
};

// Processes `num_blocks` consecutive whole blocks starting at `data`.
using BlockFunction = void (*)(ChainingState* state, const std::uint8_t* data, std::size_t num_blocks);
// Writes the digest (big-endian words) into `out` (MAX_OUTPUT_LEN bytes).
using OutputFormatter = void (*)(const ChainingState& state, std::uint8_t* out);

// One immutable, process-wide record per algorithm, referred to by address.
struct Algorithm {
  std::size_t output_len;
  std::size_t block_len;
  std::size_t len_len;  // size of the message-length field of the last block
  BlockFunction block_data_order;
  OutputFormatter format_output;
  ChainingState initial_state;
};

extern const Algorithm SHA1_FOR_LEGACY_USE_ONLY;
extern const Algorithm SHA256;
extern const Algorithm SHA512;

// Writes the first eight 32-bit words big-endian (32 bytes; SHA-1 keeps 20).
void sha256_format_output(const ChainingState& state, std::uint8_t* out);
// Writes the eight 64-bit words big-endian (64 bytes).
void sha512_format_output(const ChainingState& state, std::uint8_t* out);

// A finished digest value.
class Digest {
 public:
  const Algorithm& algorithm() const { return *algorithm_; }
  std::span<const std::uint8_t> as_bytes() const { return {value_, algorithm_->output_len}; }

 private:
  friend class BlockContext;
  Digest(const Algorithm& algorithm) : algorithm_(&algorithm) {}
  const Algorithm* algorithm_;
  std::uint8_t value_[MAX_OUTPUT_LEN] = {};
};

// The part of a context that only ever sees whole blocks.
class BlockContext {
 public:
  explicit BlockContext(const Algorithm& algorithm);

  // Hashes `num_blocks` whole blocks and counts them.
  void update(const std::uint8_t* data, std::size_t num_blocks);
  // Pads, hashes the last one or two blocks and formats the output.
  // `pending` holds block_len bytes of which the first `num_pending` count.
  Digest finish(std::uint8_t* pending, std::size_t num_pending);

  const Algorithm& algorithm() const { return *algorithm_; }
  std::uint64_t completed_data_blocks() const { return completed_data_blocks_; }

 private:
  ChainingState state_;
  std::uint64_t completed_data_blocks_ = 0;
  const Algorithm* algorithm_;
};

// A streaming digest computation. finish() ends it; do not use it afterwards.
class Context {
 public:
  // Also initialises the processor-feature word (once per process).
  explicit Context(const Algorithm& algorithm);

  void update(std::span<const std::uint8_t> data);
  Digest finish();

  const Algorithm& algorithm() const { return block_.algorithm(); }
  // Bytes buffered towards the next block (always < block_len).
  std::size_t num_pending() const { return num_pending_; }

 private:
  BlockContext block_;
  std::uint8_t pending_[MAX_BLOCK_LEN];
  std::size_t num_pending_ = 0;
};

// One-shot digest of `data`.
Digest digest(const Algorithm& algorithm, std::span<const std::uint8_t> data);

namespace internal {
// The block-function variants, callable directly (tests force each one by
// building an Algorithm record around it). The SSSE3 and AVX variants must
// only be called on processors that have those features.
void sha1_block_data_order(ChainingState* state, const std::uint8_t* data, std::size_t num_blocks);
void sha256_block_data_order(ChainingState* state, const std::uint8_t* data, std::size_t num_blocks);
void sha256_block_data_order_nohw(ChainingState* state, const std::uint8_t* data, std::size_t num_blocks);
void sha256_block_data_order_ssse3(ChainingState* state, const std::uint8_t* data, std::size_t num_blocks);
void sha256_block_data_order_avx(ChainingState* state, const std::uint8_t* data, std::size_t num_blocks);
// On the SHA extensions; not taken by the per-call choice (see sha256_shaext.cc).
void sha256_block_data_order_shaext(ChainingState* state, const std::uint8_t* data, std::size_t num_blocks);
void sha512_block_data_order(ChainingState* state, const std::uint8_t* data, std::size_t num_blocks);
void sha512_block_data_order_nohw(ChainingState* state, const std::uint8_t* data, std::size_t num_blocks);
void sha512_block_data_order_avx(ChainingState* state, const std::uint8_t* data, std::size_t num_blocks);

// Which SHA-256 / SHA-512 variant the per-call choice takes, for the facts of
// the processor-feature word and for this processor.
enum class Variant { kNoHw, kSsse3, kAvx };
struct ProcessorFacts {
  bool intel;
  bool avx;
  bool ssse3;
};
Variant choose_sha256_variant(ProcessorFacts facts);
Variant choose_sha512_variant(ProcessorFacts facts);
Variant sha256_variant();
Variant sha512_variant();
}  // namespace internal

}  // namespace tev_primitives::digest

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_DIGEST_H_
