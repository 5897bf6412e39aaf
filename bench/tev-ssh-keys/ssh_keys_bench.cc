// SSH private keys as items use them (every item read derives the SSH
// attributes from its key field): from_pem for the unencrypted forms of an
// RSA-4096 and an Ed25519 key made at start by ssh-keygen and openssl, the
// public key with its fingerprint, and the OpenSSH document.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "ssh/tev-ssh-keys/private_key.h"
#include "ssh/tev-ssh-testing/key_forms.h"

namespace {

using tev_ssh_keys::private_key::PrivateKey;

// The keys are generated on the first call and then shared by all benchmarks. The map is allocated
// on the heap and never freed, so references into it stay valid until the process ends.
const std::map<std::string, std::string>& pems() {
  static const auto* forms = [] {
    auto* m = new std::map<std::string, std::string>();
    // Lives only while the map is being filled. The key texts are copied into the map and do not
    // depend on the directory afterwards.
    tev_ssh_testing::TempDir dir;
    for (const auto& family : {tev_ssh_testing::rsa_family(dir, 4096), tev_ssh_testing::ed25519_openssh_family(dir),
                               tev_ssh_testing::ed25519_openssl_family(dir)}) {
      for (const auto& form : family.forms) {
        // The benchmarks call from_pem without a passphrase, so protected forms are left out.
        if (form.passphrase) continue;
        // The bit count is added only when it is not zero: type "rsa" with 4096 bits and form
        // "openssh" gives "rsa4096 openssh". The names registered below must match this spelling
        // exactly.
        const std::string name = family.type + (family.bits ? std::to_string(family.bits) : "") + " " + form.name;
        (*m)[name] = form.pem;
      }
    }
    return m;
  }();
  return *forms;
}

void BM_FromPem(benchmark::State& state, const std::string& name) {
  // at() throws for a name that is not in the map. The first lookup also triggers key generation,
  // which therefore falls before the timed loop.
  const std::string& pem = pems().at(name);
  const auto bytes = tev_ssh_testing::bytes_of(pem);
  for (auto _ : state) {
    auto key = PrivateKey::from_pem(bytes, std::nullopt);
    if (!key.has_value()) state.SkipWithError("not read");
    benchmark::DoNotOptimize(key);
  }
}

void BM_PublicKeyAndFingerprint(benchmark::State& state, const std::string& name) {
  // Read once outside the loop, so only deriving the public key and its fingerprint is timed.
  const auto key = PrivateKey::from_pem(tev_ssh_testing::bytes_of(pems().at(name)), std::nullopt);
  for (auto _ : state) {
    auto fingerprint = key->public_key().fingerprint();
    benchmark::DoNotOptimize(fingerprint);
  }
}

void BM_ToOpensshPem(benchmark::State& state, const std::string& name) {
  const auto key = PrivateKey::from_pem(tev_ssh_testing::bytes_of(pems().at(name)), std::nullopt);
  for (auto _ : state) {
    auto text = key->to_openssh_pem(std::nullopt, 1);
    if (!text.has_value()) state.SkipWithError("not written");
    benchmark::DoNotOptimize(text);
  }
}

// The initializer runs before main, which is how these benchmarks get registered without the
// BENCHMARK macro. It only records names and closures; no key is generated until a benchmark runs
// and calls pems().
const bool kRegistered = [] {
  for (const char* name : {"rsa4096 openssh", "rsa4096 ssh-keygen PEM", "rsa4096 ssh-keygen PKCS8", "ed25519 openssh",
                           "ed25519 openssl PKCS8", "ed25519 ED25519 PRIVATE KEY 64"}) {
    benchmark::RegisterBenchmark((std::string("BM_FromPem/") + name).c_str(),
                                 [n = std::string(name)](benchmark::State& s) { BM_FromPem(s, n); })
        ->Unit(benchmark::kMicrosecond);
  }
  for (const char* name : {"rsa4096 ssh-keygen PKCS8", "ed25519 openssh"}) {
    benchmark::RegisterBenchmark((std::string("BM_PublicKeyAndFingerprint/") + name).c_str(),
                                 [n = std::string(name)](benchmark::State& s) { BM_PublicKeyAndFingerprint(s, n); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("BM_ToOpensshPem/") + name).c_str(),
                                 [n = std::string(name)](benchmark::State& s) { BM_ToOpensshPem(s, n); })
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
