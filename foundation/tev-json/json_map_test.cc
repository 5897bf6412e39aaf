/*
 * Checks read_map by collecting members into a std::map and printing either its entries or the
 * error. The std::map sorts its keys, so the expected entries stand in key order and not in the
 * order of the text.
 */
#include "foundation/tev-json/json_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "foundation/tev-json/json_record.h"

namespace tev_json {
namespace {

tev::Result<std::map<std::string, std::int32_t>, Error> read_versions(Deserializer& d) {
  std::map<std::string, std::int32_t> out;
  TEV_TRY(read_map(d, "a map", [&](std::string key, Deserializer& value) -> tev::Result<void, Error> {
    TEV_ASSIGN_OR_RETURN(std::int32_t v, read<std::int32_t>(value));
    out.insert_or_assign(std::move(key), v);
    return {};
  }));
  return out;
}

std::string text_of(std::string_view json) {
  auto r = from_text_with(json, read_versions);
  if (!r.has_value()) return "<error: " + r.error().display() + ">";
  std::string out;
  for (const auto& [k, v] : r.value()) out += k + "=" + std::to_string(v) + ";";
  return out;
}

TEST(JsonMap, MembersBecomeEntriesAndTheLaterOfTwoNamesWins) {
  // Columns count consumed bytes: the string "1" ends at byte 8, and 2147483648, one above the i32
  // maximum, at byte 15. An array is refused at its bracket, column 0, but null is read whole
  // first, column 4.
  const std::pair<const char*, const char*> cases[] = {
      {"{}", ""},
      {R"({"b":2,"a":1})", "a=1;b=2;"},
      {R"({"a":1,"a":3})", "a=3;"},
      {R"({"a":"1"})", "<error: invalid type: string \"1\", expected i32 at line 1 column 8>"},
      {R"({"a":2147483648})", "<error: invalid value: integer `2147483648`, expected i32 at line 1 column 15>"},
      {"[]", "<error: invalid type: sequence, expected a map at line 1 column 0>"},
      {"null", "<error: invalid type: null, expected a map at line 1 column 4>"},
      {R"({"a":1,})", "<error: trailing comma at line 1 column 8>"},
  };
  for (const auto& [json, expected] : cases) EXPECT_EQ(text_of(json), expected) << json;
}

}  // namespace
}  // namespace tev_json
