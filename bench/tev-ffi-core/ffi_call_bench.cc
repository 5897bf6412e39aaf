// The cost of calls through the C interface, as a host sees it:
//   first-call  the first invoke_sync of a fresh process (GeneratePassword Pin 6);
//   per-call    invoke_sync GeneratePassword Pin 6 / Random 20 / Memorable 4, in us per call;
//   scaling     the same calls from 1 and from 4, 8 and 16 threads at once
//               (per-thread throughput against one thread's);
//   long        invocations of 1 MB and 10 MB (a long member beside the
//               operation's parameters, and one inside them before the name),
//               both sizes in every round, and the ratio of each round; timed
//               as the whole call (the host's copy into a library buffer,
//               invoke_sync, the result) and as invoke_sync alone (the
//               library reading the invocation it was handed); and the
//               two sizes timed in one process, whose ratio does not depend
//               on which core each process ran on.
//
//   ffi_call_bench [--lib PATH]... [--rounds N] [--only SECTION]
//
// Every sample runs in a fresh child process, so that libraries loaded side by
// side never share a process; with two --lib the rounds alternate between
// them, and the ratio second/first of each statistic is printed.
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "ffi/tev-ffi-core/tev_ffi.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Api {
  TevBuffer (*invoke_sync)(TevBuffer, TevCallStatus*);
  TevBuffer (*from_bytes)(TevByteView, TevCallStatus*);
  void (*buffer_free)(TevBuffer, TevCallStatus*);
};

Api load(const char* path) {
  void* lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    std::fprintf(stderr, "dlopen %s: %s\n", path, dlerror());
    std::exit(2);
  }
  Api api{};
  api.invoke_sync = reinterpret_cast<decltype(api.invoke_sync)>(dlsym(lib, "tev_ffi_core_invoke_sync"));
  api.from_bytes = reinterpret_cast<decltype(api.from_bytes)>(dlsym(lib, "tev_ffi_core_buffer_from_bytes"));
  api.buffer_free = reinterpret_cast<decltype(api.buffer_free)>(dlsym(lib, "tev_ffi_core_buffer_free"));
  if (!api.invoke_sync || !api.from_bytes || !api.buffer_free) {
    std::fprintf(stderr, "%s lacks the C calls\n", path);
    std::exit(2);
  }
  return api;
}

// The host's argument: its text copied into a library buffer.
TevBuffer argument(const Api& api, const std::string& text) {
  TevCallStatus status{};
  return api.from_bytes(
      TevByteView{static_cast<int32_t>(text.size()), reinterpret_cast<const uint8_t*>(text.data())}, &status);
}

// One invoke_sync of a prepared argument; exits the child when the call does
// not succeed with a password.
void invoke(const Api& api, TevBuffer arg) {
  TevCallStatus status{};
  TevBuffer out = api.invoke_sync(arg, &status);
  const bool ok = status.code == TEV_CALL_SUCCESS && out.len > 12 &&
                  std::memcmp(out.data, "{\"password\":", 12) == 0;
  if (!ok) {
    std::fprintf(stderr, "call failed (status %d): %.*s\n", status.code, status.error_buf.len,
                 reinterpret_cast<const char*>(status.error_buf.data));
    std::exit(3);
  }
  api.buffer_free(out, nullptr);
}

void call(const Api& api, const std::string& text) { invoke(api, argument(api, text)); }

std::string generate(const std::string& recipe) {
  return R"({"invocation":{"parameters":{"name":"GeneratePassword","parameters":{"recipe":)" + recipe + "}}}}";
}

const std::string kRecipes[][2] = {
    {"pin6", R"({"type":"Pin","parameters":{"length":6}})"},
    {"random20", R"({"type":"Random","parameters":{"includeDigits":true,"includeSymbols":true,"length":20}})"},
    {"memorable4",
     R"({"type":"Memorable","parameters":{"separatorType":"hyphens","capitalize":true,"wordListType":"fullWords","wordCount":4}})"},
};

std::string recipe_text(const std::string& name) {
  for (const auto& r : kRecipes)
    if (r[0] == name) return r[1];
  std::fprintf(stderr, "unknown recipe %s\n", name.c_str());
  std::exit(2);
}

// A GeneratePassword invocation of about `bytes` bytes: the long string is a
// member the readers skip, either beside "parameters" in the invocation or in
// the operation's object before its name.
std::string long_invocation(std::size_t bytes, const std::string& placement) {
  const std::string pad(bytes, 'x');
  const std::string recipe = kRecipes[0][1];
  if (placement == "invocation")
    return R"({"invocation":{"note":")" + pad + R"(","parameters":{"name":"GeneratePassword","parameters":{"recipe":)" +
           recipe + "}}}}";
  return R"({"invocation":{"parameters":{"parameters":{"note":")" + pad + R"(","recipe":)" + recipe +
         R"(},"name":"GeneratePassword"}}})";
}

// After the first call: the transport thread may still be making the trust
// anchors; let it finish so that the timings that follow see only the calls.
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds of one call of `text`: the whole call (the host's copy, invoke_sync,
// the result), or invoke_sync alone with the argument made before the clock.
double timed_call(const Api& api, const std::string& text, bool invoke_only) {
  if (invoke_only) {
    const TevBuffer arg = argument(api, text);
    const auto start = Clock::now();
    invoke(api, arg);
    return seconds_since(start);
  }
  const auto start = Clock::now();
  call(api, text);
  return seconds_since(start);
}

// Child modes: print one number (seconds, or a ratio) on stdout.
int child(int argc, char** argv) {
  const std::string mode = argv[2];
  const char* lib = argv[3];
  if (mode == "first-call") {
    const Api api = load(lib);
    const std::string text = generate(kRecipes[0][1]);
    const auto start = Clock::now();
    call(api, text);
    std::printf("%.9f\n", seconds_since(start));
    return 0;
  }
  if (mode == "calls" && argc == 7) {
    const Api api = load(lib);
    const std::string text = generate(recipe_text(argv[4]));
    const int calls = std::atoi(argv[5]);
    const int threads = std::atoi(argv[6]);
    call(api, text);
    settle();
    for (int i = 0; i < 200; ++i) call(api, text);
    const auto start = Clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
      workers.emplace_back([&] {
        for (int i = 0; i < calls; ++i) call(api, text);
      });
    for (auto& w : workers) w.join();
    // Seconds per call per thread: equal to the single-thread figure when scaling is linear.
    std::printf("%.9f\n", seconds_since(start) / calls);
    return 0;
  }
  if (mode == "spin" && argc == 6) {
    // The machine's own scaling: work that shares nothing, the same number of
    // rounds per thread as calls would be made.
    const int rounds = std::atoi(argv[4]);
    const int threads = std::atoi(argv[5]);
    const auto start = Clock::now();
    std::vector<std::thread> workers;
    std::vector<std::uint64_t> sinks(static_cast<std::size_t>(threads) * 8);
    for (int t = 0; t < threads; ++t)
      workers.emplace_back([&, t] {
        std::uint64_t h = static_cast<std::uint64_t>(t) + 1;
        for (int i = 0; i < rounds; ++i)
          for (int k = 0; k < 2000; ++k) h = (h ^ (h >> 31)) * 0x9e3779b97f4a7c15u + static_cast<std::uint64_t>(k);
        sinks[static_cast<std::size_t>(t) * 8] = h;
      });
    for (auto& w : workers) w.join();
    std::printf("%.9f\n", seconds_since(start) / rounds + static_cast<double>(sinks[0] & 1) * 1e-15);
    return 0;
  }
  if (mode == "long" && argc == 7) {
    const Api api = load(lib);
    const std::string text = long_invocation(static_cast<std::size_t>(std::atoll(argv[4])), argv[5]);
    const bool invoke_only = std::strcmp(argv[6], "invoke") == 0;
    call(api, text);
    settle();
    const int repeats = 5;
    double total = 0;
    for (int i = 0; i < repeats; ++i) total += timed_call(api, text, invoke_only);
    std::printf("%.9f\n", total / repeats);
    return 0;
  }
  if (mode == "long-pair" && argc == 6) {
    // Both sizes in one process, so that the two see the same processor
    // (on a shared host one core can run a call half again as fast as
    // another): each timed call follows an untimed one of its own size, as
    // in the separate samples. Prints the ratio 10 MB / 1 MB.
    const Api api = load(lib);
    const std::string small = long_invocation(1000000, argv[4]);
    const std::string large = long_invocation(10000000, argv[4]);
    const bool invoke_only = std::strcmp(argv[5], "invoke") == 0;
    call(api, small);
    call(api, large);
    settle();
    double small_total = 0, large_total = 0;
    for (int i = 0; i < 5; ++i) {
      call(api, small);
      small_total += timed_call(api, small, invoke_only);
      call(api, large);
      large_total += timed_call(api, large, invoke_only);
    }
    std::printf("%.9f\n", large_total / small_total);
    return 0;
  }
  std::fprintf(stderr, "bad child arguments\n");
  return 2;
}

std::string self_path;

double run_child(const std::vector<std::string>& args) {
  std::vector<std::string> all = {self_path, "--child"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) std::exit(2);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = 0;
  if (posix_spawn(&pid, self_path.c_str(), &actions, nullptr, argv.data(), environ) != 0) std::exit(2);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "child failed: %s\n", out.c_str());
    std::exit(1);
  }
  return std::strtod(out.c_str(), nullptr);
}

struct Stats {
  double min, median, max;
};

Stats stats(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

// Runs measurements for every library, `rounds` times alternating between
// the libraries; within a round, each library's measurements are taken one
// after the other. Prints min/median/max (scaled by `unit`) per measurement
// and library, and the ratios to the first library.
struct Together {
  std::vector<std::vector<Stats>> stats;                 // [measurement][library]
  std::vector<std::vector<std::vector<double>>> samples;  // [measurement][library][round]
};
Together measure_together(const std::vector<std::string>& labels, const std::vector<std::string>& libs, int rounds,
                          double unit, const char* unit_name, const std::vector<std::string>& args_before_lib,
                          const std::vector<std::vector<std::string>>& args_after_lib) {
  Together out;
  out.samples.assign(labels.size(), std::vector<std::vector<double>>(libs.size()));
  for (int r = 0; r < rounds; ++r)
    for (std::size_t l = 0; l < libs.size(); ++l)
      for (std::size_t m = 0; m < labels.size(); ++m) {
        std::vector<std::string> args = args_before_lib;
        args.push_back(libs[l]);
        args.insert(args.end(), args_after_lib[m].begin(), args_after_lib[m].end());
        out.samples[m][l].push_back(run_child(args) * unit);
      }
  for (std::size_t m = 0; m < labels.size(); ++m) {
    out.stats.emplace_back();
    for (std::size_t l = 0; l < libs.size(); ++l) {
      out.stats[m].push_back(stats(out.samples[m][l]));
      const Stats& s = out.stats[m][l];
      std::printf("%-28s lib%zu  min %10.3f  median %10.3f  max %10.3f %s\n", labels[m].c_str(), l, s.min, s.median,
                  s.max, unit_name);
    }
    for (std::size_t l = 1; l < libs.size(); ++l) {
      const Stats& s = out.stats[m][l];
      const Stats& first = out.stats[m][0];
      std::printf("%-28s lib%zu/lib0  min %.3f  median %.3f  max %.3f\n", labels[m].c_str(), l, s.min / first.min,
                  s.median / first.median, s.max / first.max);
    }
  }
  std::fflush(stdout);
  return out;
}

// One measurement: its statistics per library.
std::vector<Stats> measure(const char* label, const std::vector<std::string>& libs, int rounds, double unit,
                           const char* unit_name, const std::vector<std::string>& args_before_lib,
                           const std::vector<std::string>& args_after_lib) {
  return measure_together({label}, libs, rounds, unit, unit_name, args_before_lib, {args_after_lib}).stats[0];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) return child(argc, argv);
  self_path = argv[0];
  std::vector<std::string> libs;
  int rounds = 9;
  std::string only;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--lib") == 0) libs.push_back(argv[i + 1]);
    else if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
  }
  if (libs.empty()) libs.push_back(TEV_SDK_CORE_LIB);
  for (std::size_t l = 0; l < libs.size(); ++l) std::printf("lib%zu = %s\n", l, libs[l].c_str());
  auto wanted = [&](const char* section) { return only.empty() || only == section; };

  if (wanted("first-call")) measure("first call", libs, rounds, 1e3, "ms", {"first-call"}, {});
  if (wanted("per-call"))
    for (const auto& r : kRecipes)
      measure(("invoke_sync " + r[0]).c_str(), libs, rounds, 1e6, "us", {"calls"}, {r[0], "20000", "1"});
  if (wanted("scaling")) {
    // What the machine gives to N threads of work that shares nothing, in
    // the same run: the ceiling the calls' scaling is judged against. 16 is
    // the figure asked for; 4 and 8 show the curve below the core count.
    const std::vector<std::string> none = {"-"};
    const char* counts[] = {"4", "8", "16"};
    auto spin_one = measure("1 thread, no sharing", none, rounds, 1e6, "us/round", {"spin"}, {"5000", "1"});
    std::vector<double> machine;
    for (const char* n : counts) {
      auto spin_many = measure((std::string(n) + " threads, no sharing").c_str(), none, rounds, 1e6, "us/round/thread",
                               {"spin"}, {"5000", n});
      machine.push_back(spin_one[0].median / spin_many[0].median);
      std::printf("%-28s %s threads: scaling (median) %.2f of linear\n", "machine", n, machine.back());
    }
    for (const auto& r : kRecipes) {
      auto one = measure(("1 thread " + r[0]).c_str(), libs, rounds, 1e6, "us/call", {"calls"}, {r[0], "5000", "1"});
      for (std::size_t c = 0; c < std::size(counts); ++c) {
        auto many = measure((std::string(counts[c]) + " threads " + r[0]).c_str(), libs, rounds, 1e6, "us/call/thread",
                            {"calls"}, {r[0], "5000", counts[c]});
        for (std::size_t l = 0; l < libs.size(); ++l)
          std::printf("%-28s lib%zu  %s threads: scaling (median) %.2f of linear, %.2f of the machine's\n",
                      r[0].c_str(), l, counts[c], one[l].median / many[l].median,
                      one[l].median / many[l].median / machine[c]);
      }
    }
  }
  if (wanted("long")) {
    // The two sizes run next to each other in every round, so that each
    // round's ratio compares samples taken under the same load.
    for (const char* timed : {"call", "invoke"}) {
      for (const char* placement : {"invocation", "operation"}) {
        const std::string p = placement;
        const std::string what = std::string(timed) == "call" ? "whole call" : "invoke_sync alone";
        const std::vector<std::vector<std::string>> sizes = {{"1000000", p, timed}, {"10000000", p, timed}};
        const std::vector<std::string> labels = {"1 MB, long member in " + p + ", " + what,
                                                 "10 MB, long member in " + p + ", " + what};
        const Together both = measure_together(labels, libs, rounds, 1e3, "ms", {"long"}, sizes);
        for (std::size_t l = 0; l < libs.size(); ++l) {
          const Stats& small = both.stats[0][l];
          const Stats& large = both.stats[1][l];
          std::printf("%-28s lib%zu  %s  10 MB / 1 MB: min %.2f  median %.2f  max %.2f\n", placement, l,
                      what.c_str(), large.min / small.min, large.median / small.median, large.max / small.max);
          std::vector<double> ratios;
          for (std::size_t r = 0; r < both.samples[1][l].size(); ++r)
            ratios.push_back(both.samples[1][l][r] / both.samples[0][l][r]);
          const Stats each = stats(ratios);
          std::printf("%-28s lib%zu  %s  10 MB / 1 MB, each round: min %.2f  median %.2f  max %.2f\n", placement,
                      l, what.c_str(), each.min, each.median, each.max);
        }
        measure((p + ", " + what + ", 10 MB / 1 MB in one process").c_str(), libs, rounds, 1, "", {"long-pair"},
                {p, timed});
      }
    }
  }
  return 0;
}
