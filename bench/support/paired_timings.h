// Timings of our code and a reference taken in alternation within one
// benchmark, so that both see the same processor clock on a machine whose
// speed drifts. Each pair gives one ratio; the counters report the median
// times and the min / median / max of the ratios.
#ifndef TEV_BENCH_SUPPORT_PAIRED_TIMINGS_H_
#define TEV_BENCH_SUPPORT_PAIRED_TIMINGS_H_

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace tev_bench {

class PairedTimings {
 public:
  using Clock = std::chrono::steady_clock;

  // Times `ours` then `reference`, each run `repeat` times, and records the
  // per-run times in microseconds.
  template <typename Ours, typename Reference>
  void measure(int repeat, Ours&& ours, Reference&& reference) {
    const auto a = Clock::now();
    for (int i = 0; i < repeat; ++i) ours();
    const auto b = Clock::now();
    for (int i = 0; i < repeat; ++i) reference();
    const auto c = Clock::now();
    ours_.push_back(std::chrono::duration<double, std::micro>(b - a).count() / repeat);
    reference_.push_back(std::chrono::duration<double, std::micro>(c - b).count() / repeat);
    ratios_.push_back(ours_.back() / reference_.back());
  }

  void report(benchmark::State& state, const std::string& reference_name) const {
    if (ratios_.empty()) return;
    state.counters["ours_us"] = median(ours_);
    state.counters[reference_name + "_us"] = median(reference_);
    state.counters["ratio_min"] = *std::min_element(ratios_.begin(), ratios_.end());
    state.counters["ratio_median"] = median(ratios_);
    state.counters["ratio_max"] = *std::max_element(ratios_.begin(), ratios_.end());
  }

 private:
  static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }

  std::vector<double> ours_, reference_, ratios_;
};

}  // namespace tev_bench

#endif  // TEV_BENCH_SUPPORT_PAIRED_TIMINGS_H_
