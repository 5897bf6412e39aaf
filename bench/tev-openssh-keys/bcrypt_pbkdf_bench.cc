// bcrypt-pbkdf for a 48-byte output (an aes256-ctr key and IV) at 16, 32 and
// 64 rounds, beside ssh-keygen decrypting keys made with -a 1 and -a 64: the
// difference of those two, divided by 63, is ssh-keygen's time per round.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ssh/tev-openssh-keys/bcrypt_pbkdf.h"

extern char** environ;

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

int run(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

// ssh-keygen -y -P pw on an aes256-ctr key made with -a <rounds>.
void BM_SshKeygenDecrypt(benchmark::State& state) {
  const std::string rounds = std::to_string(state.range(0));
  const std::string dir = (std::filesystem::temp_directory_path() / ("tev-bcrypt-bench-" + rounds)).string();
  std::filesystem::create_directories(dir);
  const std::string key = dir + "/key";
  std::filesystem::remove(key);
  std::filesystem::remove(key + ".pub");
  if (run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "pw", "-Z", "aes256-ctr", "-a", rounds, "-f", key}) != 0) {
    state.SkipWithError("ssh-keygen is missing");
    return;
  }
  for (auto _ : state) {
    if (run({"ssh-keygen", "-y", "-P", "pw", "-f", key}) != 0) state.SkipWithError("ssh-keygen failed");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SshKeygenDecrypt)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
