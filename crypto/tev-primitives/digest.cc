/*
 * Runs SHA-1, SHA-256 and SHA-512 through one driver that takes block size, block function, output
 * format and starting state from an Algorithm record. Context gathers slices of any size into
 * whole blocks, and BlockContext hashes and counts them. Finishing pads the leftover bytes, adds
 * the bit length derived from that count, and wipes both state and buffer, so a context serves one
 * message.
 */
#include "crypto/tev-primitives/digest.h"

#include <cstring>

#include "crypto/tev-primitives/cpu_features.h"
#include "crypto/tev-primitives/sha_internal.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-log/panic.h"

namespace tev_primitives::digest {

using sha_internal::store_be32;
using sha_internal::store_be64;

void sha256_format_output(const ChainingState& state, std::uint8_t* out) {
  for (int i = 0; i < 8; ++i) store_be32(out + 4 * i, state.u32[i]);
}

void sha512_format_output(const ChainingState& state, std::uint8_t* out) {
  for (int i = 0; i < 8; ++i) store_be64(out + 8 * i, state.u64[i]);
}

// Initial hash values (FIPS 180-4 sections 5.3.1, 5.3.3, 5.3.5).
const Algorithm SHA1_FOR_LEGACY_USE_ONLY = {
    20, 64, 8, internal::sha1_block_data_order, sha256_format_output,
    {.u32 = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0}}};

const Algorithm SHA256 = {
    32, 64, 8, internal::sha256_block_data_order, sha256_format_output,
    {.u32 = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19}}};

const Algorithm SHA512 = {
    64, 128, 16, internal::sha512_block_data_order, sha512_format_output,
    {.u64 = {0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1, 0x510e527fade682d1,
             0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179}}};

BlockContext::BlockContext(const Algorithm& algorithm)
    : state_(algorithm.initial_state), algorithm_(&algorithm) {}

void BlockContext::update(const std::uint8_t* data, std::size_t num_blocks) {
  if (num_blocks == 0) return;
  // The bit length of the message must fit in 64 bits: fewer than 2^61 bytes.
  const std::uint64_t limit = (std::uint64_t{1} << 61) / algorithm_->block_len;
  // Testing num_blocks first keeps limit - num_blocks from wrapping. The limit is 2^55 blocks of
  // 64 bytes or 2^54 of 128.
  if (num_blocks >= limit || completed_data_blocks_ >= limit - num_blocks) {
    tev_log::forward_panic(tev_log::LoggableString("digest input too long"));
  }
  algorithm_->block_data_order(&state_, data, num_blocks);
  completed_data_blocks_ += num_blocks;
}

Digest BlockContext::finish(std::uint8_t* pending, std::size_t num_pending) {
  const std::size_t block_len = algorithm_->block_len;
  std::size_t pos = num_pending;
  // There is room for this byte only because num_pending is less than block_len.
  pending[pos++] = 0x80;
  // With SHA-256 the bound is 64 - 8 = 56: 55 pending bytes and the 0x80 leave exactly 8 for the
  // length, while 56 push it into a second block.
  if (num_pending >= block_len - algorithm_->len_len) {
    std::memset(pending + pos, 0, block_len - pos);
    algorithm_->block_data_order(&state_, pending, 1);
    pos = 0;
  }
  // SHA-512 has a 16-byte length field, but the count fits in 64 bits, so this also zeroes the
  // field's upper half.
  std::memset(pending + pos, 0, block_len - 8 - pos);
  // For the 3-byte message "abc" this is (0 * 64 + 3) * 8 = 24.
  const std::uint64_t bits = (completed_data_blocks_ * block_len + num_pending) * 8;
  store_be64(pending + block_len - 8, bits);
  algorithm_->block_data_order(&state_, pending, 1);

  Digest out(*algorithm_);
  algorithm_->format_output(state_, out.value_);
  // The state may derive from secret input (an Ed25519 seed, say).
  tev::internal::secure_wipe(&state_, sizeof state_);
  return out;
}

Context::Context(const Algorithm& algorithm) : block_(algorithm) { cpu::init_once(); }

void Context::update(std::span<const std::uint8_t> data) {
  const std::size_t block_len = block_.algorithm().block_len;
  const std::uint8_t* p = data.data();
  std::size_t len = data.size();
  // Strictly less: data that just fills the block is hashed at once, which keeps num_pending_
  // below block_len as the padding requires.
  if (len < block_len - num_pending_) {
    // An empty span may have a null pointer, which memcpy must not be given even for zero bytes.
    if (len != 0) std::memcpy(pending_ + num_pending_, p, len);
    num_pending_ += len;
    return;
  }
  if (num_pending_ > 0) {
    // With 64-byte blocks, 10 bytes pending and 200 arriving, 54 complete the first block, 128 are
    // hashed directly and 18 are buffered.
    const std::size_t fill = block_len - num_pending_;
    std::memcpy(pending_ + num_pending_, p, fill);
    block_.update(pending_, 1);
    p += fill;
    len -= fill;
    num_pending_ = 0;
  }
  const std::size_t num_blocks = len / block_len;
  block_.update(p, num_blocks);
  p += num_blocks * block_len;
  len -= num_blocks * block_len;
  if (len != 0) std::memcpy(pending_, p, len);
  num_pending_ = len;
}

Digest Context::finish() {
  Digest out = block_.finish(pending_, num_pending_);
  tev::internal::secure_wipe(pending_, sizeof pending_);
  num_pending_ = 0;
  return out;
}

Digest digest(const Algorithm& algorithm, std::span<const std::uint8_t> data) {
  Context ctx(algorithm);
  ctx.update(data);
  return ctx.finish();
}

}  // namespace tev_primitives::digest
