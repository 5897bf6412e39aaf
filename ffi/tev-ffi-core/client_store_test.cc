/*
 * Checks that the store hands out shared handles, forgets a client once it is released, and never
 * destroys one while holding its lock. Probe objects stand in for clients: their destructor counts
 * itself and tries the store's lock, and the tests read both counters after each step.
 */
#include "ffi/tev-ffi-core/client_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tev_ffi_core {
namespace {

// Declared ahead so that Store can be named for the pointer Probe holds back to it.
struct Probe;
using Store = ClientStore<Probe>;

// A client that notes, when destroyed, whether the store's lock was free.
struct Probe {
  const Store* store = nullptr;
  std::atomic<int>* destroyed = nullptr;
  std::atomic<int>* destroyed_under_lock = nullptr;
  ~Probe() {
    if (destroyed) ++*destroyed;
    // The check only tries the lock, so it gives an answer where waiting for it could hang.
    if (store && !store->lock_is_free_for_testing() && destroyed_under_lock) ++*destroyed_under_lock;
  }
};

std::shared_ptr<Probe> watched(const Store& store, std::atomic<int>& destroyed, std::atomic<int>& under_lock) {
  auto probe = std::make_shared<Probe>();
  probe->store = &store;
  probe->destroyed = &destroyed;
  probe->destroyed_under_lock = &under_lock;
  return probe;
}

TEST(ClientStoreTest, StoresLooksUpAndReleasesOnce) {
  Store store;
  store.store_client(3, std::make_shared<Probe>());
  EXPECT_NE(store.get_client(3), nullptr);
  EXPECT_EQ(store.get_client(4), nullptr);
  EXPECT_TRUE(store.release_client(3));
  EXPECT_EQ(store.get_client(3), nullptr);
  EXPECT_FALSE(store.release_client(3));
  EXPECT_FALSE(store.release_client(99));
}

TEST(ClientStoreTest, ReleasedClientLivesUntilItsLastHandleAndDiesOutsideTheLock) {
  Store store;
  // These go out of scope before the store does, so a watched probe must have left the store by
  // the end of the test.
  std::atomic<int> destroyed{0}, under_lock{0};
  store.store_client(1, watched(store, destroyed, under_lock));

  // A running operation holds its own handle.
  std::shared_ptr<Probe> running = store.get_client(1);
  EXPECT_TRUE(store.release_client(1));
  // The store has let go, but the handle in running still keeps the client alive.
  EXPECT_EQ(destroyed.load(), 0);
  running.reset();
  EXPECT_EQ(destroyed.load(), 1);

  // Released with no operation running: destroyed at once, after the lock.
  store.store_client(2, watched(store, destroyed, under_lock));
  EXPECT_TRUE(store.release_client(2));
  EXPECT_EQ(destroyed.load(), 2);
  EXPECT_EQ(under_lock.load(), 0);
}

TEST(ClientStoreTest, ReplacedEntryIsDroppedOutsideTheLock) {
  Store store;
  std::atomic<int> destroyed{0}, under_lock{0};
  store.store_client(5, watched(store, destroyed, under_lock));
  // The replacement has no counters, so only the first probe can raise destroyed.
  store.store_client(5, std::make_shared<Probe>());
  EXPECT_EQ(destroyed.load(), 1);
  EXPECT_EQ(under_lock.load(), 0);
}

TEST(ClientStoreTest, ConcurrentStoresLookupsAndReleases) {
  Store store;
  std::atomic<int> destroyed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([&, t] {
      for (std::uint64_t i = 0; i < 200; ++i) {
        // Ranges never overlap: thread 2 uses 2000 to 2199. Each thread can therefore expect its
        // own client to be there whatever the others do.
        const std::uint64_t id = static_cast<std::uint64_t>(t) * 1000 + i;
        auto probe = std::make_shared<Probe>();
        // The store pointer stays null here, since another thread may rightly hold the lock when a
        // probe dies.
        probe->destroyed = &destroyed;
        store.store_client(id, std::move(probe));
        EXPECT_NE(store.get_client(id), nullptr);
        (void)store.get_client(id + 1);
        EXPECT_TRUE(store.release_client(id));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // One destruction for each of the 3200 clients, counted after the joins so that no thread is
  // still adding.
  EXPECT_EQ(destroyed.load(), 16 * 200);
}

}  // namespace
}  // namespace tev_ffi_core
