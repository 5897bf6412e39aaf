// The operations an invocation can name, and the client they run on.
//
// Until the operation handlers exist, the registry is empty in the library:
// only tests register operations, to drive the calls end to end.
#ifndef TEV_FFI_TEV_FFI_CORE_OPERATIONS_H_
#define TEV_FFI_TEV_FFI_CORE_OPERATIONS_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-json/json_value.h"
#include "sdk/tev-sdk-core/client.h"
#include "sdk/tev-sdk-core/error.h"

namespace tev_ffi_core {

// One signed-in client, shared by the operations running on it. It holds no
// reference to the core or the store.
using Client = tev_sdk_core::Client;

// The result text stays in wiping memory up to the host's buffer.
using OperationResult = tev::Result<tev::SecretString, tev_sdk_core::Error>;

struct Operation {
  std::string name;
  bool needs_client = true;
  // Runs the operation; `client` is null for an operation that needs none.
  // The handle is the operation's own: it keeps the client alive until the
  // task ends.
  std::function<tev_async::Task<OperationResult>(std::shared_ptr<Client> client, tev_json::Value parameters)> run;
};

// The operation of that name and shape, or null.
std::shared_ptr<const Operation> find_operation(std::string_view name, bool needs_client);

// Adds (or replaces) an operation. For tests only.
void register_operation_for_testing(Operation operation);
// True once a test has registered an operation.
bool test_operations_registered();

}  // namespace tev_ffi_core

#endif  // TEV_FFI_TEV_FFI_CORE_OPERATIONS_H_
