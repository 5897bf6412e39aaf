#include "sdk/tev-sdk-core/invocation/invocation.h"

#include <span>
#include <tuple>
#include <utility>

namespace tev_sdk_core {
namespace {

using tev_json::Deserializer;
using tev_json::Error;
using tev_json::ValueDeserializer;

// A parameter object: an object only (its array of values does not fit).
// The name shows only in messages that the envelope replaces by its own.
constexpr tev_json::Record kParameterObject{"OperationParameters", false, false};

// Reads one operation's parameter object into the enumeration's variant.
template <class Operation, class Variant>
tev::Result<Variant, Error> read_operation(Deserializer& d) {
  Operation operation;
  auto keys = operation.keys();
  TEV_TRY(std::apply([&](auto&... key) { return tev_json::read_record(d, kParameterObject, key...); }, keys));
  return Variant(std::in_place_type<Operation>, std::move(operation));
}

template <class Variant>
using OperationReader = tev::Result<Variant, Error> (*)(Deserializer&);

template <class Variant, std::size_t... I>
constexpr std::array<OperationReader<Variant>, sizeof...(I)> operation_readers(std::index_sequence<I...>) {
  return {&read_operation<std::variant_alternative_t<I, Variant>, Variant>...};
}

// {"name": ..., "parameters": ...} in either order, or [name or index, parameters].
template <class Variant>
tev::Result<Variant, Error> read_enumeration(Deserializer& d, std::string_view enum_name,
                                             std::span<const std::string_view> names) {
  static constexpr auto kReaders = operation_readers<Variant>(std::make_index_sequence<std::variant_size_v<Variant>>{});
  const tev_json::AdjacentTagging tagging{enum_name, tev_json::Variants{enum_name, names}, "name", "parameters"};
  return tev_json::read_adjacently_tagged<Variant>(
      d, tagging, [](std::size_t index, Deserializer* parameters) -> tev::Result<Variant, Error> {
        if (parameters == nullptr) return tev::Err(Error::missing_field("parameters"));
        return kReaders[index](*parameters);
      });
}

// Invocation shapes: objects only.
constexpr tev_json::Record kAuthenticatedShape{"Authenticated", false, false};
constexpr tev_json::Record kUnauthenticatedShape{"Unauthenticated", false, false};

tev::Result<Invocation, Error> read_authenticated(Deserializer& d) {
  // A buffered object without "clientId" can only fail here (the key is
  // required and the shape has no array form): give up before reading it.
  if (ValueDeserializer* buffered = d.as_value()) {
    const tev_json::Value* v = buffered->current();
    if (v != nullptr && v->is_object() && v->find("clientId") == nullptr)
      return tev::Err(Error::missing_field("clientId"));
  }
  Invocation::Authenticated shape;
  TEV_TRY(tev_json::read_record(d, kAuthenticatedShape, tev_json::field("clientId", shape.client_id),
                                tev_json::field("parameters", shape.parameters)));
  return Invocation{std::move(shape)};
}

tev::Result<Invocation, Error> read_unauthenticated(Deserializer& d) {
  Invocation::Unauthenticated shape;
  TEV_TRY(tev_json::read_record(d, kUnauthenticatedShape, tev_json::field("parameters", shape.parameters)));
  return Invocation{std::move(shape)};
}

}  // namespace

tev::Result<AuthenticatedInvocation, tev_json::Error> read_json(Deserializer& d,
                                                                tev_json::Tag<AuthenticatedInvocation>) {
  TEV_ASSIGN_OR_RETURN(
      AuthenticatedInvocation::Operation operation,
      read_enumeration<AuthenticatedInvocation::Operation>(d, "AuthenticatedInvocation", kAuthenticatedOperationNames));
  return AuthenticatedInvocation{std::move(operation)};
}

tev::Result<UnauthenticatedInvocation, tev_json::Error> read_json(Deserializer& d,
                                                                  tev_json::Tag<UnauthenticatedInvocation>) {
  TEV_ASSIGN_OR_RETURN(UnauthenticatedInvocation::Operation operation,
                       read_enumeration<UnauthenticatedInvocation::Operation>(d, "UnauthenticatedInvocation",
                                                                              kUnauthenticatedOperationNames));
  return UnauthenticatedInvocation{std::move(operation)};
}

tev::Result<Invocation, tev_json::Error> read_json(Deserializer& d, tev_json::Tag<Invocation>) {
  return tev_json::read_untagged<Invocation>(d, "Invocation", read_authenticated, read_unauthenticated);
}

tev::Result<InvokeParameters, tev_json::Error> read_json(Deserializer& d, tev_json::Tag<InvokeParameters>) {
  InvokeParameters out;
  TEV_TRY(
      tev_json::read_record(d, tev_json::Record{"InvokeParameters"}, tev_json::field("invocation", out.invocation)));
  return out;
}

tev::Result<InvokeParameters, tev_json::Error> InvokeParameters::deserialize(std::string_view text) {
  return tev_json::from_text<InvokeParameters>(text);
}

}  // namespace tev_sdk_core
