#include "sdk/tev-sdk-core/model/environment.h"

#include <gtest/gtest.h>

#include "sdk/tev-sdk-core/model/model_test_util.h"

namespace tev_sdk_core::model_beta::environment {
namespace {

using tev_sdk_core::model::testing::written;

TEST(GetVariablesResponse, VariablesInOrderWithEscaping) {
  EXPECT_EQ(written(GetVariablesResponse{}), R"({"variables":[]})");
  const GetVariablesResponse r{{{"API_KEY", "k\"1", true}, {"API_KEY", "line\nbreak\x01", false}}};
  EXPECT_EQ(written(r), R"({"variables":[{"name":"API_KEY","value":"k\"1","masked":true},)"
                        R"({"name":"API_KEY","value":"line\nbreak\u0001","masked":false}]})");
}

}  // namespace
}  // namespace tev_sdk_core::model_beta::environment
