// The result texts of the operations that need a client, and the one table of
// the texts an operation fails with when its result cannot be written.
//
//   co_return write_record(response, serialization_failure_text<operations::ItemsGet>());
//
// Every writer builds the whole text in wiping memory in one pass (results carry
// secrets: resolved values, item fields, file contents), and the text stays
// there up to the buffer the host is given. A writer that
// fails (a text that is not UTF-8) gives Internal with the operation's text;
// the writer's own message is never shown.
#ifndef TEV_SDK_TEV_SDK_CORE_HANDLERS_RESULT_WRITERS_H_
#define TEV_SDK_TEV_SDK_CORE_HANDLERS_RESULT_WRITERS_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-json/json_writer.h"
#include "sdk/tev-sdk-core/error.h"
#include "sdk/tev-sdk-core/invocation/invocation.h"

namespace tev_sdk_core::handlers {

// The text of a finished operation, or its error.
using ResultText = tev::Result<tev::SecretString, Error>;

namespace internal {
// Indexed like AuthenticatedInvocation::Operation; null for the operations
// whose result is the empty text.
const char* serialization_failure_text_at(std::size_t operation_index);

template <class Op, class Variant, std::size_t I = 0>
constexpr std::size_t operation_index() {
  static_assert(I < std::variant_size_v<Variant>, "not an operation that needs a client");
  if constexpr (std::is_same_v<std::variant_alternative_t<I, Variant>, Op>) return I;
  else return operation_index<Op, Variant, I + 1>();
}
}  // namespace internal

// The Internal message of an operation whose result could not be written.
// Not defined (a compile error) for an operation without a result.
template <class Op>
const char* serialization_failure_text() {
  return internal::serialization_failure_text_at(
      internal::operation_index<Op, AuthenticatedInvocation::Operation>());
}
// By position in AuthenticatedInvocation::Operation; null for the operations
// whose result is the empty text and for positions outside it.
inline const char* serialization_failure_text(std::size_t operation_index) {
  return internal::serialization_failure_text_at(operation_index);
}

// A record (or a vector of records: a JSON array) as compact JSON.
template <class T>
ResultText write_record(const T& record, const char* failure_text) {
  auto text = tev_json::to_json_secret(record);
  if (!text.has_value()) return tev::Err(Error::internal(failure_text));
  return std::move(text).value();
}

// A text value as one JSON string: '"', '\' and the control characters below
// U+0020 escaped (\b \t \n \f \r, the rest \u00xx in lower-case hex), every
// other character unchanged. Text that is not UTF-8 fails.
ResultText write_json_string(std::string_view value, const char* failure_text);

// Bytes as a JSON array of decimal numbers: [0,127,255].
tev::SecretString write_byte_array(std::span<const std::uint8_t> bytes);

// The result of an operation without one: no JSON value at all.
inline ResultText empty_text() { return tev::SecretString(); }

}  // namespace tev_sdk_core::handlers

#endif  // TEV_SDK_TEV_SDK_CORE_HANDLERS_RESULT_WRITERS_H_
