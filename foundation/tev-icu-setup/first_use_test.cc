// The library's ICU users all used for the first time at once, from many
// threads: each must give its right result, and under ThreadSanitizer no
// report may come of ICU's one-time set-up. Its own binary (and each test its
// own process), so that nothing has used ICU before.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "foundation/tev-email-address/user_email.h"
#include "foundation/tev-locale-util/lower_case.h"
#include "foundation/tev-locale-util/sys_locale.h"
#include "foundation/tev-passwords/text.h"
#include "foundation/tev-url/url.h"

namespace tev_icu_setup {
namespace {

// One use of each ICU user, with the result it must give.
struct Use {
  const char* name;
  std::function<std::string()> run;
  const char* want;
};

std::vector<Use> library_uses() {
  return {
      {"user e-mail", [] { return tev_email_address::UserEmail::from_str(" Alice@Example.COM ").value().as_str(); },
       "alice@example.com"},
      {"NFKD and lower case", [] { return tev_email_address::internal::normalise("\xEF\xAC\x81\xEF\xBC\xA1"); },
       "fia"},
      {"full lower case", [] { return tev_locale_util::full_lower_case("\xC4\xB0STANBUL"); },
       "i\xCC\x87stanbul"},
      {"locale tag", [] { return tev_locale_util::SysLocale::parse("de_ch-u-co-PHONEBK").value().to_string(); },
       "de-CH-u-co-phonebk"},
      {"URL host",
       [] { return std::string(tev_url::Url::parse("https://B\xC3\xBC" "cher.example/").value().hostname()); },
       "xn--bcher-kva.example"},
      {"upper case", [] { return std::string(tev_passwords::internal::to_upper("stra\xC3\x9F" "e").view()); },
       "STRASSE"},
  };
}

// Every thread runs every use, each thread starting at a different one, so
// that each use's first run meets the others' first runs.
TEST(IcuFirstUse, EveryUserFromSixteenThreadsAtOnce) {
  constexpr int kThreads = 16;
  const std::vector<Use> uses = library_uses();
  std::latch start(kThreads);
  std::vector<std::atomic<int>> right(uses.size());
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (std::size_t k = 0; k < uses.size(); ++k) {
        const std::size_t u = (static_cast<std::size_t>(t) + k) % uses.size();
        if (uses[u].run() == uses[u].want) right[u].fetch_add(1);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t u = 0; u < uses.size(); ++u) EXPECT_EQ(right[u].load(), kThreads) << uses[u].name;
}

}  // namespace
}  // namespace tev_icu_setup
