#include "ffi/tev-ffi-core/invocation.h"

#include <string>
#include <utility>
#include <variant>

#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-json/json_record.h"
#include "sdk/tev-sdk-core/invocation/dispatch.h"
#include "sdk/tev-sdk-core/invocation/invocation.h"

namespace tev_ffi_core {
namespace {

using tev_json::Deserializer;
using tev_json::Error;

struct OperationCall {
  std::shared_ptr<const Operation> operation;
  tev_json::Value parameters;
};

// {"name": <operation>, "parameters": <any value>}, in either order.
tev::Result<OperationCall, Error> read_operation(Deserializer& d, bool needs_client) {
  std::string name;
  tev_json::Value parameters;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{.name = "Operation", .array_form = false},
                                tev_json::field("name", name), tev_json::field("parameters", parameters)));
  std::shared_ptr<const Operation> operation = find_operation(name, needs_client);
  if (!operation) return tev::Err(Error::custom("unknown operation"));
  return OperationCall{std::move(operation), std::move(parameters)};
}

tev::Result<Invocation, Error> read_authenticated(Deserializer& d) {
  std::uint64_t client_id = 0;
  OperationCall call;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{.name = "Authenticated", .array_form = false},
                                tev_json::field("clientId", client_id),
                                tev_json::field("parameters", call, [](Deserializer& inner) {
                                  return read_operation(inner, true);
                                })));
  return Invocation{client_id, std::move(call.operation), std::move(call.parameters)};
}

tev::Result<Invocation, Error> read_unauthenticated(Deserializer& d) {
  OperationCall call;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{.name = "Unauthenticated", .array_form = false},
                                tev_json::field("parameters", call, [](Deserializer& inner) {
                                  return read_operation(inner, false);
                                })));
  return Invocation{std::nullopt, std::move(call.operation), std::move(call.parameters)};
}

tev::Result<Invocation, Error> read_envelope(Deserializer& d) {
  Invocation invocation;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{.name = "InvokeParameters"},
                                tev_json::field("invocation", invocation, [](Deserializer& inner) {
                                  return tev_json::read_untagged<Invocation>(inner, "Invocation", read_authenticated,
                                                                             read_unauthenticated);
                                })));
  return invocation;
}

// An operation of the library: the envelope reader has read its parameters
// into their records already, so the operation carries them itself; both
// are held in one block, which the operation's handle keeps alive.
template <class Call>
struct LibraryOperation {
  Operation operation;
  Call call;
};

template <class Call, class Run>
std::shared_ptr<const Operation> library_operation(Call call, bool needs_client, Run run) {
  auto held = std::make_shared<LibraryOperation<Call>>();
  held->call = std::move(call);
  held->operation.name = std::string(held->call.name());
  held->operation.needs_client = needs_client;
  held->operation.run = [call = &std::as_const(held->call), run](std::shared_ptr<Client> client, tev_json::Value) {
    return run(std::move(client), *call);
  };
  return std::shared_ptr<const Operation>(held, &held->operation);
}

Invocation to_invocation(tev_sdk_core::InvokeParameters parameters) {
  Invocation invocation;
  if (auto* authenticated = std::get_if<tev_sdk_core::Invocation::Authenticated>(&parameters.invocation.shape)) {
    invocation.operation = library_operation(
        std::move(authenticated->parameters), true,
        [](std::shared_ptr<Client> client, const tev_sdk_core::AuthenticatedInvocation& call) {
          return tev_sdk_core::invocations::handle_authenticated_invocation(std::move(client), call);
        });
    invocation.client_id = authenticated->client_id;
  } else {
    auto& unauthenticated = std::get<tev_sdk_core::Invocation::Unauthenticated>(parameters.invocation.shape);
    invocation.operation = library_operation(
        std::move(unauthenticated.parameters), false,
        [](std::shared_ptr<Client>, const tev_sdk_core::UnauthenticatedInvocation& call) {
          return tev_sdk_core::invocations::handle_unauthenticated_invocation(call);
        });
  }
  return invocation;
}

}  // namespace

tev::Result<Invocation, Error> read_invoke_parameters(std::string_view text) {
  auto parameters = tev_sdk_core::InvokeParameters::deserialize(text);
  if (parameters.has_value()) return to_invocation(std::move(parameters).value());
  // Operations that tests register are read by the envelope's outer shape.
  if (test_operations_registered()) {
    auto test_invocation = tev_json::from_text_with(text, read_envelope);
    if (test_invocation.has_value()) return test_invocation;
  }
  return tev::Err(std::move(parameters).error());
}

}  // namespace tev_ffi_core
