// A fuzz target that fails on one planted input only, for the test of
// fuzz/run_all.sh. The input is recognised by its FNV-1a hash, which guided
// mutation does not invert, so the target crashes only when seeded with it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// FNV-1a of "planted input: crash here".
constexpr std::uint64_t kPlantedHash = 0xc12e04f16b0df57eULL;

std::uint64_t fnv1a(const std::uint8_t* data, std::size_t size) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (std::size_t i = 0; i < size; ++i) {
    h ^= data[i];
    h *= 0x100000001b3ULL;
  }
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (fnv1a(data, size) == kPlantedHash) {
    std::fputs("planted crash: the planted input was read\n", stderr);
    std::abort();
  }
  return 0;
}
