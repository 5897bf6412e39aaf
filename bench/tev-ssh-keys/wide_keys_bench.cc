// Refusing RSA key texts far wider than any accepted key, as a stored item
// could hold them (every read of the item derives its SSH attributes again):
// OpenSSH, PKCS#1 and PKCS#8 texts of 8, 16 and 64 kbit and of 1 MB. Each
// should cost well under 20 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "ssh/tev-ssh-keys/private_key.h"
#include "ssh/tev-ssh-testing/key_forms.h"
#include "ssh/tev-ssh-testing/wide_rsa.h"

namespace {

using tev_ssh_keys::private_key::PrivateKey;
using tev_ssh_testing::WideRsaForm;

void BM_RefuseWideKey(benchmark::State& state, std::size_t n_bits, bool consistent, WideRsaForm form) {
  const auto bytes =
      tev_ssh_testing::bytes_of(tev_ssh_testing::wide_rsa_pem(tev_ssh_testing::wide_rsa_numbers(n_bits, consistent), form));
  state.counters["text_bytes"] = static_cast<double>(bytes.size());
  for (auto _ : state) {
    auto key = PrivateKey::from_pem(bytes, std::nullopt);
    if (key.has_value()) state.SkipWithError("accepted");
    benchmark::DoNotOptimize(key);
  }
}

const bool kRegistered = [] {
  struct Width {
    const char* name;
    std::size_t bits;
    bool consistent;
  };
  for (const Width& w : {Width{"8kbit", 8192, true}, Width{"16kbit", 16384, true}, Width{"64kbit", 65536, true},
                         Width{"1MB", 1'400'000, false}}) {
    for (WideRsaForm form : {WideRsaForm::OpenSsh, WideRsaForm::Pkcs1, WideRsaForm::Pkcs8}) {
      const std::string name =
          std::string("BM_RefuseWideKey/") + std::string(tev_ssh_testing::wide_rsa_form_name(form)) + "/" + w.name;
      benchmark::RegisterBenchmark(name.c_str(), [w, form](benchmark::State& s) {
        BM_RefuseWideKey(s, w.bits, w.consistent, form);
      })->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
