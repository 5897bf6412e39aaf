// Many threads use the patterns for the first time at once: each must see a
// whole, compiled pattern (run under TSan to see the initialisation is clean).
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "model/tev-item-share-validation/share_recipient.h"

namespace tev_item_share_validation {
namespace {

using tev_vq_types::item_share::AllowedRecipientType;
using tev_vq_types::item_share::Recipient;

TEST(ModelShareRecipients, SixteenThreadsAtFirstUse) {
  constexpr int kThreads = 16;
  const std::array allowed{AllowedRecipientType::Email, AllowedRecipientType::Domain};
  std::latch start(kThreads);
  std::atomic<int> right{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      const bool email = i % 2 == 0;
      auto result = to_item_share_recipient(email ? "User@Example.com" : "*@Example.com", allowed);
      const Recipient expected = email ? Recipient::email("user@example.com") : Recipient::domain("example.com");
      if (result.has_value() && result.value() == expected) right.fetch_add(1);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(right.load(), kThreads);
}

}  // namespace
}  // namespace tev_item_share_validation
