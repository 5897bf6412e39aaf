/*
 * Pins the hash, the folding and the exported checksums to known values, and runs the C helper to
 * show that the header works from plain C.
 */
#include "ffi/tev-ffi-core/checksum.h"

#include <gtest/gtest.h>

#include <set>

#include "ffi/tev-ffi-core/tev_ffi.h"

extern "C" uint32_t tev_ffi_c_header_round_trip(void);

namespace tev_ffi_core {
namespace {

// The helper answers 0 when its buffer cannot be made, so this equality covers the round trip too.
TEST(CHeaderTest, UsableFromC) { EXPECT_EQ(tev_ffi_c_header_round_trip(), kContractVersion); }

TEST(ChecksumTest, Fnv1aMatchesPublishedVectors) {
  // From the FNV reference test suite (64-bit FNV-1a).
  EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(fnv1a64("foobar"), 0x85944171f73967e8ull);
}

TEST(ChecksumTest, FoldingXorsTheFourQuarters) {
  // 1111 ^ 2222 is 3333, which the third quarter cancels to 0, leaving 4444.
  EXPECT_EQ(fold16(0x1111222233334444ull), 0x4444);
  EXPECT_EQ(fold16(0x0001000000000000ull), 0x0001);
  EXPECT_EQ(fold16(0xffffffffffffffffull), 0x0000);
}

TEST(ChecksumTest, ContractVersionAndDistinctCallChecksums) {
  EXPECT_EQ(tev_ffi_core_contract_version(), 25u);
  // A set drops duplicates, so a size of 4 means no two calls share a checksum.
  const std::set<std::uint16_t> sums = {tev_ffi_core_checksum_init_client(), tev_ffi_core_checksum_invoke(),
                                        tev_ffi_core_checksum_invoke_sync(), tev_ffi_core_checksum_release_client()};
  EXPECT_EQ(sums.size(), 4u);
  EXPECT_EQ(tev_ffi_core_checksum_invoke(), fold16(fnv1a64(kInvokeRecord)));
}

}  // namespace
}  // namespace tev_ffi_core
