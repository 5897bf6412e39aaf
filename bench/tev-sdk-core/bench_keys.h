// Keys the sdk-core benchmarks share, made once per process with ssh-keygen.
#ifndef TEV_BENCH_TEV_SDK_CORE_BENCH_KEYS_H_
#define TEV_BENCH_TEV_SDK_CORE_BENCH_KEYS_H_

#include <string>

namespace tev_sdk_core_bench {

// An RSA-4096 private key as an OpenSSH document.
const std::string& rsa4096_pem();

}  // namespace tev_sdk_core_bench

#endif  // TEV_BENCH_TEV_SDK_CORE_BENCH_KEYS_H_
