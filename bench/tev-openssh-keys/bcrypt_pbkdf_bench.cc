// bcrypt-pbkdf for a 48-byte output (an aes256-ctr key and IV) at 16, 32 and
// 64 rounds, beside ssh-keygen decrypting keys made with -a 1 and -a 64: the
// difference of those two, divided by 63, is ssh-keygen's time per round.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ssh/tev-openssh-keys/bcrypt_pbkdf.h"
#include "ssh/tev-ssh-testing/oracle.h"

namespace {

void BM_BcryptPbkdf48(benchmark::State& state) {
  const std::vector<std::uint8_t> pass = {'p', 'w'};
  const std::vector<std::uint8_t> salt(16, 0x42);
  std::vector<std::uint8_t> out(48);
  const auto rounds = static_cast<std::uint32_t>(state.range(0));
  for (auto _ : state) {
    if (!tev_openssh_keys::bcrypt_pbkdf(pass, salt, rounds, out)) state.SkipWithError("refused");
    benchmark::DoNotOptimize(out.data());
  }
  // Time per round (shown with its unit).
  state.counters["per_round"] = benchmark::Counter(
      static_cast<double>(rounds), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BcryptPbkdf48)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

// ssh-keygen -y -P pw on an aes256-ctr key made with -a <rounds>.
void BM_SshKeygenDecrypt(benchmark::State& state) {
  const std::string rounds = std::to_string(state.range(0));
  tev_ssh_testing::TempDir dir;
  const std::string key = dir.path("key");
  if (tev_ssh_testing::run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "pw", "-Z", "aes256-ctr", "-a", rounds, "-f",
                            key})
          .exit_code != 0) {
    state.SkipWithError("ssh-keygen is missing");
    return;
  }
  for (auto _ : state) {
    if (tev_ssh_testing::run({"ssh-keygen", "-y", "-P", "pw", "-f", key}).exit_code != 0) {
      state.SkipWithError("ssh-keygen failed");
    }
  }
}
BENCHMARK(BM_SshKeygenDecrypt)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
