// Test-only operations and clients, for driving the exported calls end to end
// before the real operation handlers exist. Never linked into the library.
//
// Operations (parameters are JSON objects):
//   without a client:
//     TestEcho   {"text": s}              -> s
//     TestFail   {}                       -> Internal "test operation failed"
//     TestPanic  {"message": s}           -> a broken-invariant panic with s
//     TestThrow  {}                       -> throws a value that is no exception type
//     TestWait   {"delay_ms": n, "text": s} -> s, after an exchange that
//                                            finishes on another thread
//   on a client:
//     TestEcho   {"text": s}              -> "<client name>:<s>"
//     TestWait   {"delay_ms": n, "text": s} -> "<client name>:<s>", after the exchange
// Clients: init_client with a configuration whose "integrationName" is s makes
// a client of that name (testing::client_config(s)); with "architecture"
// "refuse" (testing::client_config(s, true)) it takes an id and then fails
// with Auth "test sign-in refused", as a failed sign-in does.
#ifndef TEV_FFI_TEV_FFI_CORE_TESTING_TEST_OPERATIONS_H_
#define TEV_FFI_TEV_FFI_CORE_TESTING_TEST_OPERATIONS_H_

#include <atomic>
#include <string>

#include "ffi/tev-ffi-core/operations.h"

namespace tev_ffi_core::testing {

class TestClient final : public Client {
 public:
  explicit TestClient(std::string name);
  ~TestClient() override;
  const std::string& name() const { return name_; }

  // Clients made and destroyed so far in this process.
  static int live_count();

 private:
  std::string name_;
};

// Registers the operations and the client factory above (idempotent).
void install_test_operations();

}  // namespace tev_ffi_core::testing

#endif  // TEV_FFI_TEV_FFI_CORE_TESTING_TEST_OPERATIONS_H_
