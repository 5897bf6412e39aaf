// Reads arbitrary bytes as an invocation text. Findings: a crash, a sanitizer
// report, or a broken invariant of the reader:
// - a failure always carries a position within the text;
// - a text that reads is well-formed JSON, apart from a skipped top-level
//   value nested beyond the limit;
// - reading the text and reading its parsed value agree on whether it reads,
//   and on what it reads as;
// - a read operation is named by one of its enumeration's names;
// - the direct reading of the usual forms and the buffered reading of every
//   invocation agree on the outcome, the value and the message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-json/json_record.h"
#include "sdk/tev-sdk-core/invocation/invocation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tev_sdk_core::Invocation;
  using tev_sdk_core::InvokeParameters;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read = InvokeParameters::deserialize(text);
  auto value = tev_json::parse(text);

  if (!read.has_value()) {
    const tev_json::Error& e = read.error();
    if (!e.placed() || e.line() > size + 1 || e.column() > size) std::abort();
  } else {
    if (!value.has_value() && value.error().code() != tev_json::ErrorCode::RecursionLimitExceeded) std::abort();
    const Invocation& invocation = read.value().invocation;
    const std::string_view name =
        std::visit([](const auto& shape) { return shape.parameters.name(); }, invocation.shape);
    if (name.empty()) std::abort();
  }

  auto buffered = tev_sdk_core::internal::deserialize_buffered(text);
  if (buffered.has_value() != read.has_value()) std::abort();
  if (read.has_value() && !(buffered.value() == read.value())) std::abort();
  if (!read.has_value() && buffered.error().display() != read.error().display()) std::abort();

  if (value.has_value()) {
    auto from_value = tev_json::from_value<InvokeParameters>(value.value());
    if (from_value.has_value() != read.has_value()) std::abort();
    if (read.has_value() && !(from_value.value() == read.value())) std::abort();
  }
  return 0;
}
