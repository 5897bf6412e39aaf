#include "ffi/tev-ffi-core/operations.h"

#include <mutex>
#include <vector>

namespace tev_ffi_core {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::shared_ptr<const Operation>> operations;
};

Registry& registry() {
  static Registry* instance = new Registry();
  return *instance;
}

}  // namespace

std::shared_ptr<const Operation> find_operation(std::string_view name, bool needs_client) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (const auto& operation : r.operations) {
    if (operation->name == name && operation->needs_client == needs_client) return operation;
  }
  return nullptr;
}

bool test_operations_registered() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return !r.operations.empty();
}

void register_operation_for_testing(Operation operation) {
  auto shared = std::make_shared<const Operation>(std::move(operation));
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (auto& existing : r.operations) {
    if (existing->name == shared->name && existing->needs_client == shared->needs_client) {
      existing = std::move(shared);
      return;
    }
  }
  r.operations.push_back(std::move(shared));
}

}  // namespace tev_ffi_core
