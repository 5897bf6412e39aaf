// Test helpers for the host-facing records: read a record the way the
// invocation readers do (from an already parsed value), and write it back.
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_MODEL_TEST_UTIL_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_MODEL_TEST_UTIL_H_

#include <string>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"

namespace tev_sdk_core::model::testing {

// A row of a table: a JSON text and what it is expected to give (the
// written form, or the reading error's message).
struct Case {
  const char* json;
  const char* expected;
};

// Reads T from the parsed value of `text` (errors unplaced, as in invocations).
template <class T>
tev::Result<T, tev_json::Error> read_value(std::string_view text) {
  auto value = tev_json::parse(text);
  if (!value.has_value()) return tev::Err(std::move(value).error());
  return tev_json::from_value<T>(value.value());
}

// The message of the reading failure, or "<read>" when it read.
template <class T>
std::string read_error(std::string_view text) {
  auto r = read_value<T>(text);
  if (r.has_value()) return "<read>";
  return r.error().message();
}

template <class T>
std::string written(const T& record) {
  auto text = tev_json::to_json_string(record);
  if (!text.has_value()) return "<write failed: " + text.error().message() + ">";
  return std::move(text).value();
}

// Reads and writes back; "<error: message>" when reading fails.
template <class T>
std::string rewritten(std::string_view text) {
  auto r = read_value<T>(text);
  if (!r.has_value()) return "<error: " + r.error().message() + ">";
  return written(r.value());
}

}  // namespace tev_sdk_core::model::testing

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_MODEL_TEST_UTIL_H_
