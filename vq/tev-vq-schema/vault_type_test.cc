#include "vq/tev-vq-schema/vault_type.h"

#include <gtest/gtest.h>

#include <string>

namespace tev_vq_schema::vault {
namespace {

std::string read_text(std::string_view json) {
  auto r = tev_json::from_text<VaultType>(json);
  if (!r.has_value()) return "<error: " + r.error().display() + ">";
  return std::string(name(r.value()));
}

TEST(VaultType, OneUpperCaseLetterNamesItsVariantAndEverythingElseIsUnsupported) {
  struct Case {
    const char* json;
    const char* variant;
  };
  const Case cases[] = {
      {R"("P")", "Personal"},      {R"("E")", "Everyone"},    {R"("T")", "Transfer"},
      {R"("U")", "UserCreated"},   {R"("S")", "TypeS"},       {R"("G")", "TypeG"},
      {R"("M")", "TypeM"},         {R"("D")", "TypeD"},       {R"("\u0055")", "UserCreated"},
      {R"("p")", "Unsupported"},   {R"("X")", "Unsupported"}, {R"("PE")", "Unsupported"},
      {R"("Unsupported")", "Unsupported"}, {R"("")", "Unsupported"}, {R"(" P")", "Unsupported"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_text(c.json), c.variant) << c.json;
}

TEST(VaultType, OtherJsonValuesFailAtTheValue) {
  EXPECT_EQ(read_text("1"), "<error: invalid type: integer `1`, expected variant identifier at line 1 column 1>");
  EXPECT_EQ(read_text(" null"), "<error: invalid type: null, expected variant identifier at line 1 column 5>");
  EXPECT_EQ(read_text(R"({"P":null})"), "<error: invalid type: map, expected variant identifier at line 1 column 0>");
}

TEST(VaultType, WritesItsCode) {
  const std::pair<VaultType, const char*> cases[] = {
      {VaultType::Personal, R"("P")"}, {VaultType::UserCreated, R"("U")"},
      {VaultType::TypeD, R"("D")"},    {VaultType::Unsupported, R"("Unsupported")"},
  };
  for (const auto& [type, json] : cases) EXPECT_EQ(tev_json::to_json_string(type).value(), json);
  // Every code but the catch-all reads back as its own variant.
  for (int i = 0; i < 9; ++i) {
    const auto type = static_cast<VaultType>(i);
    EXPECT_EQ(tev_json::from_text<VaultType>(tev_json::to_json_string(type).value()).value(), type) << i;
  }
}

}  // namespace
}  // namespace tev_vq_schema::vault
