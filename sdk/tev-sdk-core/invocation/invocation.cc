#include "sdk/tev-sdk-core/invocation/invocation.h"

#include <optional>
#include <span>
#include <string>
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

// The usual forms straight from the text, nothing buffered:
// {"clientId": N, "parameters": ...} with the id before the operation, and
// {"parameters": ...} without an id. It fails on anything else (a second or a
// late "clientId", a repeated "parameters", an id that does not read), which
// the buffered reading then reads. Where it succeeds the buffered reading
// gives the same: with an id first, Authenticated is its first alternative
// and reads the same members; without one, Authenticated cannot fit and
// Unauthenticated reads the same "parameters".
tev::Result<Invocation, Error> read_invocation_directly(tev_json::TextDeserializer& d) {
  TEV_ASSIGN_OR_RETURN(tev_json::Peek p, d.peek());
  if (p != tev_json::Peek::Object) return tev::Err(Error::custom("not the usual form"));
  TEV_TRY(d.enter_object());
  std::optional<std::uint64_t> client_id;
  std::optional<Invocation> out;
  auto body = [&]() -> tev::Result<void, Error> {
    for (;;) {
      TEV_ASSIGN_OR_RETURN(std::optional<std::string> key, d.next_key());
      if (!key.has_value()) return {};
      if (*key == "clientId") {
        if (client_id.has_value() || out.has_value()) return tev::Err(Error::custom("not the usual form"));
        TEV_ASSIGN_OR_RETURN(std::uint64_t id, tev_json::read<std::uint64_t>(d));
        client_id = id;
      } else if (*key == "parameters") {
        if (out.has_value()) return tev::Err(Error::duplicate_field("parameters"));
        if (client_id.has_value()) {
          TEV_ASSIGN_OR_RETURN(AuthenticatedInvocation operation, tev_json::read<AuthenticatedInvocation>(d));
          out.emplace(Invocation{Invocation::Authenticated{*client_id, std::move(operation)}});
        } else {
          TEV_ASSIGN_OR_RETURN(UnauthenticatedInvocation operation, tev_json::read<UnauthenticatedInvocation>(d));
          out.emplace(Invocation{Invocation::Unauthenticated{std::move(operation)}});
        }
      } else {
        TEV_TRY(d.skip());
      }
    }
  }();
  TEV_TRY(body);
  TEV_TRY(d.leave_object());
  if (!out.has_value()) return tev::Err(Error::missing_field("parameters"));
  return std::move(*out);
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
  return tev_json::read_untagged_with_direct<Invocation>(d, "Invocation", read_invocation_directly, read_authenticated,
                                                          read_unauthenticated);
}

namespace {

template <class ReadInvocation>
tev::Result<InvokeParameters, tev_json::Error> read_envelope(Deserializer& d, ReadInvocation read_invocation) {
  InvokeParameters out;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"InvokeParameters"},
                                tev_json::field("invocation", out.invocation, read_invocation)));
  return out;
}

}  // namespace

tev::Result<InvokeParameters, tev_json::Error> read_json(Deserializer& d, tev_json::Tag<InvokeParameters>) {
  return read_envelope(d, [](Deserializer& inner) { return tev_json::read<Invocation>(inner); });
}

tev::Result<InvokeParameters, tev_json::Error> InvokeParameters::deserialize(std::string_view text) {
  return tev_json::from_text<InvokeParameters>(text);
}

tev::Result<InvokeParameters, tev_json::Error> internal::deserialize_buffered(std::string_view text) {
  return tev_json::from_text_with(text, [](Deserializer& d) {
    return read_envelope(d, [](Deserializer& inner) {
      return tev_json::read_untagged<Invocation>(inner, "Invocation", read_authenticated, read_unauthenticated);
    });
  });
}

}  // namespace tev_sdk_core
