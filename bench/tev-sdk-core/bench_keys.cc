#include "bench/tev-sdk-core/bench_keys.h"

#include "ssh/tev-ssh-testing/oracle.h"

namespace tev_sdk_core_bench {

const std::string& rsa4096_pem() {
  // Made on first use and kept for the process (never destroyed).
  static const auto* pem = [] {
    tev_ssh_testing::TempDir dir;
    const std::string path = dir.path("key");
    tev_ssh_testing::keygen(path, "rsa", 4096, "bench");
    return new std::string(tev_ssh_testing::read_file(path));
  }();
  return *pem;
}

}  // namespace tev_sdk_core_bench
