#include "ffi/tev-ffi-core/invocation.h"

#include <string>
#include <utility>

#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-json/json_record.h"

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

}  // namespace

tev::Result<Invocation, Error> read_invoke_parameters(std::string_view text) {
  return tev_json::from_text_with(text, read_envelope);
}

}  // namespace tev_ffi_core
