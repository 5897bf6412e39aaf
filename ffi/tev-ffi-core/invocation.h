// Reading the invocation envelope {"invocation": {"clientId": N, "parameters": ...}}.
//
// Only the top level is read here: the envelope, the two shapes of the
// invocation (with a client id, or without one for an operation that needs no
// client) and the operation's name, which must be one the operation registry
// knows for that shape; the operation's parameters stay a generic JSON value.
// The typed reader of every operation replaces read_invoke_parameters and the
// registry lookup without changing its callers.
#ifndef TEV_FFI_TEV_FFI_CORE_INVOCATION_H_
#define TEV_FFI_TEV_FFI_CORE_INVOCATION_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "ffi/tev-ffi-core/operations.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_error.h"
#include "foundation/tev-json/json_value.h"

namespace tev_ffi_core {

struct Invocation {
  // Set for an operation that runs on a client.
  std::optional<std::uint64_t> client_id;
  std::shared_ptr<const Operation> operation;
  tev_json::Value parameters;
};

// Reads a whole invocation text; a failure carries the reader's placed message.
[[nodiscard]] tev::Result<Invocation, tev_json::Error> read_invoke_parameters(std::string_view text);

}  // namespace tev_ffi_core

#endif  // TEV_FFI_TEV_FFI_CORE_INVOCATION_H_
