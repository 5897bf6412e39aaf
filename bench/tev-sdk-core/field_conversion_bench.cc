// Presenting stored fields to hosts: every read of an item converts each of
// its section fields, which for an SSH key reads the private key again (to
// describe it) and for a one-time password computes the current code.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/tev-sdk-core/bench_keys.h"
#include "sdk/tev-sdk-core/model/item_field.h"

namespace {

using tev_sdk_core_bench::rsa4096_pem;
using tev_model_item::SectionField;
using tev_model_item::SectionFieldValue;

void convert(benchmark::State& state, const SectionField& field) {
  for (auto _ : state) {
    auto host = tev_sdk_core::model::item_field::ItemField::from_internal_section_field(field, "s");
    if (!host.has_value() || !host->details.has_value()) state.SkipWithError("no details");
    benchmark::DoNotOptimize(host);
  }
}

void BM_FromInternalSshKeyRsa4096(benchmark::State& state) {
  convert(state, SectionField::create("private_key", "private key",
                                      SectionFieldValue::SshKey{rsa4096_pem(), std::nullopt}));
}
BENCHMARK(BM_FromInternalSshKeyRsa4096)->Unit(benchmark::kMicrosecond);

void BM_FromInternalTotp(benchmark::State& state) {
  convert(state, SectionField::create("TOTP_x", "one-time password",
                                      SectionFieldValue::Totp{"otpauth://totp/Ex:alice?secret=JBSWY3DPEHPK3PXP"}));
}
BENCHMARK(BM_FromInternalTotp)->Unit(benchmark::kMicrosecond);

}  // namespace
