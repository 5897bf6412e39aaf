/*
 * Checks the exact JSON of a variables response and the flattening of an item's section fields
 * into variables. The item is built so that order, masking, repeated names and empty parts each
 * show up in one expected list.
 */
#include "sdk/tev-sdk-core/model/environment.h"

#include <gtest/gtest.h>

#include "sdk/tev-sdk-core/model/model_test_util.h"
#include "sdk/tev-sdk-secret-reference/testing/items.h"

namespace tev_sdk_core::model_beta::environment {
namespace {

using tev_sdk_core::model::testing::written;

TEST(GetVariablesResponse, VariablesInOrderWithEscaping) {
  EXPECT_EQ(written(GetVariablesResponse{}), R"({"variables":[]})");
  const GetVariablesResponse r{{{"API_KEY", "k\"1", true}, {"API_KEY", "line\nbreak\x01", false}}};
  EXPECT_EQ(written(r), R"({"variables":[{"name":"API_KEY","value":"k\"1","masked":true},)"
                        R"({"name":"API_KEY","value":"line\nbreak\u0001","masked":false}]})");
}

TEST(EnvironmentVariable, SectionFieldsInOrderMaskedOnlyWhenConcealed) {
  namespace items = tev_sdk_secret_reference::testing;
  using Value = tev_model_item::SectionFieldValue;
  tev_model_item::Item item = items::titled_item("Env");
  // A login field lies outside the sections, so it must be missing from the expected list.
  item.details.login_fields.push_back(items::login_field("password", "not a variable"));
  item.details.sections.push_back(items::section(
      "a", "A", {items::text_field("host", "HOST", "db"), items::field("pw", "PASSWORD", Value::Concealed{"s3"})}));
  item.details.sections.push_back(items::section("empty", "", {}));
  // Covers a one-time password, which stays unmasked, a second HOST with an empty value, and an
  // untitled field; none may be dropped.
  item.details.sections.push_back(items::section(
      "b", "B", {items::field("TOTP_x", "OTP", Value::Totp{"otpauth://totp/x?secret=GEZDGNBV"}),
                 items::text_field("host2", "HOST", ""), items::text_field("n", "", "untitled")}));
  const std::vector<EnvironmentVariable> expected{{"HOST", "db", false},
                                                  {"PASSWORD", "s3", true},
                                                  {"OTP", "otpauth://totp/x?secret=GEZDGNBV", false},
                                                  {"HOST", "", false},
                                                  {"", "untitled", false}};
  EXPECT_EQ(EnvironmentVariable::from_section_fields(item), expected);
  EXPECT_TRUE(EnvironmentVariable::from_section_fields(items::titled_item("none")).empty());
}

}  // namespace
}  // namespace tev_sdk_core::model_beta::environment
