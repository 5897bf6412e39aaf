// ClientStore: client ids to shared client handles, under a reader-writer
// lock held only for the map operation itself.
//
// A lookup hands out a new handle, so an operation keeps its client alive
// however long it runs; a release removes the entry and drops the store's
// handle after the lock has been let go, so a client's destruction never
// happens under the lock.
#ifndef TEV_FFI_TEV_FFI_CORE_CLIENT_STORE_H_
#define TEV_FFI_TEV_FFI_CORE_CLIENT_STORE_H_

#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>

namespace tev_ffi_core {

template <class Client>
class ClientStore {
 public:
  ClientStore() = default;
  ClientStore(const ClientStore&) = delete;
  ClientStore& operator=(const ClientStore&) = delete;

  // A new handle on the client, or null.
  std::shared_ptr<Client> get_client(std::uint64_t id) const {
    std::shared_lock<std::shared_mutex> lock(mutex_);
    auto it = clients_.find(id);
    return it == clients_.end() ? nullptr : it->second;
  }

  // Keeps the client under `id`; an entry already there is replaced and its
  // handle dropped after the lock (ids from the counter never meet one).
  void store_client(std::uint64_t id, std::shared_ptr<Client> client) {
    std::shared_ptr<Client> replaced;
    {
      std::unique_lock<std::shared_mutex> lock(mutex_);
      auto [it, inserted] = clients_.try_emplace(id, std::move(client));
      if (!inserted) {
        replaced = std::move(it->second);
        it->second = std::move(client);
      }
    }
  }

  // False when no client has the id.
  [[nodiscard]] bool release_client(std::uint64_t id) {
    std::shared_ptr<Client> removed;
    {
      std::unique_lock<std::shared_mutex> lock(mutex_);
      auto it = clients_.find(id);
      if (it == clients_.end()) return false;
      removed = std::move(it->second);
      clients_.erase(it);
    }
    return true;
  }

  // For tests: whether the lock is free at this moment.
  bool lock_is_free_for_testing() const {
    std::unique_lock<std::shared_mutex> lock(mutex_, std::try_to_lock);
    return lock.owns_lock();
  }

 private:
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::uint64_t, std::shared_ptr<Client>> clients_;
};

}  // namespace tev_ffi_core

#endif  // TEV_FFI_TEV_FFI_CORE_CLIENT_STORE_H_
