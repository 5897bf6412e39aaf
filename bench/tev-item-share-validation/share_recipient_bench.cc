// Recipient checks: a batch of 10,000 mixed texts, and hostile domain texts
// (100 KB, over the cap, and one of the pattern's worst shapes at the cap).
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "model/tev-item-share-validation/recipient_patterns.h"
#include "model/tev-item-share-validation/share_recipient.h"

namespace {

using tev_vq_types::item_share::AllowedRecipientType;

constexpr std::array kAllowed{AllowedRecipientType::Email, AllowedRecipientType::Domain};

void BM_TenThousandRecipients(benchmark::State& state) {
  const std::array<const char*, 4> texts{" Ann.Lee+work@Example.com ", "*@corp.example.org", "bad@exa_mple.com",
                                         "not a recipient"};
  for (auto _ : state) {
    int accepted = 0;
    // 10,000 divides evenly by the four texts, so each is checked 2,500 times per iteration.
    for (int i = 0; i < 10'000; ++i) {
      accepted += tev_item_share_validation::to_item_share_recipient(texts[i % texts.size()], kAllowed).has_value();
    }
    benchmark::DoNotOptimize(accepted);
  }
}
BENCHMARK(BM_TenThousandRecipients)->Unit(benchmark::kMillisecond);

// Repeats "a-" and ends in "!", so the offending character comes last. The result never exceeds
// `bytes`, which must be at least 1 because bytes - 1 is unsigned: 11 gives five pairs plus "!",
// 11 bytes, while 10 gives four pairs and 9 bytes.
std::string hostile(std::size_t bytes) {
  std::string text;
  while (text.size() + 2 <= bytes - 1) text += "a-";
  return text + "!";
}

// Goes through the full recipient check, unlike the two benchmarks below, which call
// is_valid_domain directly.
void BM_HostileDomain100KB(benchmark::State& state) {
  const std::string text = hostile(100 * 1024);
  for (auto _ : state) {
    benchmark::DoNotOptimize(tev_item_share_validation::to_item_share_recipient(text, kAllowed).has_value());
  }
}
BENCHMARK(BM_HostileDomain100KB)->Unit(benchmark::kMillisecond);

void BM_HostileDomainAtCap(benchmark::State& state) {
  // Stays within the cap, so length alone is no ground for refusing the text.
  const std::string text = hostile(tev_item_share_validation::kMaxDomainBytes);
  for (auto _ : state) benchmark::DoNotOptimize(tev_item_share_validation::is_valid_domain(text));
}
BENCHMARK(BM_HostileDomainAtCap)->Unit(benchmark::kMicrosecond);

// Many one-letter labels instead of one long hyphenated one, with a lone hyphen as the last label.
void BM_ManyLabelsAtCap(benchmark::State& state) {
  std::string text;
  while (text.size() + 2 <= tev_item_share_validation::kMaxDomainBytes - 1) text += "a.";
  text += "-";
  for (auto _ : state) benchmark::DoNotOptimize(tev_item_share_validation::is_valid_domain(text));
}
BENCHMARK(BM_ManyLabelsAtCap)->Unit(benchmark::kMicrosecond);

}  // namespace
